#include "shiori/data/event_condition.h"

#include <vector>

#include "kit/number.h"
#include "kit/tokenizer.h"

namespace shiori {
namespace {

const std::string_view kTermWord = "reference";

// One term from the front of the condition, "reference" already taken.
// Returns 1 when it holds, 0 when it fails or is malformed.
int check_term(kit::TextSource& condition, const s20_data& request) {
    std::string number;
    while (!condition.empty() && condition.byte() >= '0' && condition.byte() <= '9') {
        number.push_back(static_cast<char>(condition.byte()));
        condition.skip(1);
    }
    kit::trim_left(condition);
    if (condition.empty() || number.empty() || condition.byte() != '[') return 0;
    const std::int32_t n = kit::to_long(number);  // digits only: never negative
    condition.skip(1);
    std::string pattern;
    kit::get_token(pattern, condition, kit::TOKEN_PATTERN);
    if (pattern.empty() || condition.empty() || condition.byte() != ']') return 0;
    condition.skip(1);
    std::string expression;
    match_reference_pattern(expression, std::move(pattern),
                            request.get_reference(static_cast<unsigned>(n)));
    return eval_condition(expression) == 1 ? 1 : 0;
}

// The stacks of one evaluation.  Operators that find fewer values than they
// need do nothing, so a malformed expression never reads outside the stacks.
class Evaluator {
  public:
    explicit Evaluator(std::size_t size) {
        values_.reserve(size);
        operators_.reserve(size);
    }

    void push_value(int value) { values_.push_back(value); }
    void push_operator(char op) { operators_.push_back(op); }
    // Applies the operators on top down to the first '(' or unknown byte.
    void reduce() {
        while (!operators_.empty() && apply(operators_.back())) operators_.pop_back();
    }
    // ')': reduce, then drop the '(' (or whatever stopped the reduction).
    void close_group() {
        reduce();
        if (!operators_.empty()) operators_.pop_back();
    }
    // Applies every operator left; '(' and unknown bytes have no effect.
    int finish() {
        while (!operators_.empty()) {
            apply(operators_.back());
            operators_.pop_back();
        }
        return values_.empty() ? 0 : values_.front();
    }

  private:
    // Applies op when it is an operator; false for '(' and other bytes.
    bool apply(char op) {
        switch (op) {
            case '!':
                if (!values_.empty()) values_.back() = !values_.back();
                return true;
            case '&':
            case ',':
                binary([](int a, int b) { return a & b; });
                return true;
            case '|':
                binary([](int a, int b) { return a | b; });
                return true;
            case '^':  // no pattern yields it (there it is an operand byte)
                binary([](int a, int b) { return a ^ b; });
                return true;
            default:
                return false;
        }
    }
    template <typename Op>
    void binary(Op op) {
        if (values_.size() < 2) return;
        const int right = values_.back();
        values_.pop_back();
        values_.back() = op(values_.back(), right);
    }

    std::vector<int> values_;
    std::vector<char> operators_;
};

}  // namespace

int check_event_condition(std::string condition, const s20_data& request) {
    kit::TextSource rest(std::move(condition));
    while (!rest.empty()) {
        kit::trim_left(rest);
        if (rest.view().substr(0, kTermWord.size()) != kTermWord) return 1;
        rest.skip(kTermWord.size());
        if (check_term(rest, request) == 0) return 0;
    }
    return 1;
}

void match_reference_pattern(std::string& expression, std::string pattern,
                             const std::string& reference) {
    kit::TextSource rest(std::move(pattern));
    std::string token;
    // Every byte is taken by one of the two token classes, so the loop ends.
    while (!rest.empty()) {
        if (kit::get_token(token, rest, kit::TOKEN_OPERAND) != 0) {
            expression.push_back(token == reference ? '1' : '0');
        }
        if (kit::get_token(token, rest, kit::TOKEN_OPERATOR) != 0) expression += token;
    }
}

int eval_condition(const std::string& expression) {
    if (expression.size() == 1) return expression[0] == '1' ? 1 : 0;
    Evaluator stacks(expression.size());
    for (char c : expression) {
        switch (c) {
            case '0':
            case '1':
                stacks.push_value(c - '0');
                break;
            case '(':
            case '!':
                stacks.push_operator(c);
                break;
            case ')':
                stacks.close_group();
                break;
            default:
                stacks.reduce();
                stacks.push_operator(c);
                break;
        }
    }
    return stacks.finish();
}

}  // namespace shiori

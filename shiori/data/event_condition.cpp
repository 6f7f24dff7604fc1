#include "shiori/data/event_condition.h"

#include <vector>

#include "kit/number.h"
#include "kit/tokenizer.h"
#include "shiori/data/s20_data.h"

namespace shiori {
namespace {

const std::string_view kTermWord = "reference";
// A term of at most this many operands has its value worked out for every
// reference when it is read.
constexpr std::size_t kWorkedOutOperands = 32;

// A stack on storage that its user provides, large enough for every push.
template <typename T>
class Stack {
  public:
    explicit Stack(T* slots) : slots_(slots) {}
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }
    void push_back(T value) { slots_[size_++] = value; }
    void pop_back() { --size_; }
    T& back() { return slots_[size_ - 1]; }
    T& front() { return slots_[0]; }

  private:
    T* slots_;
    std::size_t size_ = 0;
};

// The stacks of one evaluation, each with room for one entry per byte of the
// expression.  Operators that find fewer values than they need do nothing,
// so a malformed expression never reads outside the stacks.
class Evaluator {
  public:
    Evaluator(int* values, char* operators) : values_(values), operators_(operators) {}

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

    Stack<int> values_;
    Stack<char> operators_;
};

// Cuts a pattern into its operands and operator runs, in their order.
template <typename Operand, typename Operator>
void cut_pattern(std::string_view pattern, Operand operand, Operator op) {
    std::string token;
    // Every byte is taken by one of the two token classes, so the loop ends.
    while (!pattern.empty()) {
        pattern.remove_prefix(kit::read_token(token, pattern, kit::TOKEN_OPERAND));
        if (!token.empty()) operand(token);
        pattern.remove_prefix(kit::read_token(token, pattern, kit::TOKEN_OPERATOR));
        if (!token.empty()) op(token);
    }
}

int evaluate(std::string_view expression, Evaluator& stacks) {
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

}  // namespace

EventCondition::EventCondition(std::string_view condition) {
    std::string pattern;
    while (!condition.empty()) {
        kit::trim_left(condition);
        // The first piece that is not a term ends the condition: it holds.
        if (condition.substr(0, kTermWord.size()) != kTermWord) return;
        condition.remove_prefix(kTermWord.size());
        std::size_t digits = 0;
        while (digits < condition.size() && condition[digits] >= '0' && condition[digits] <= '9')
            ++digits;
        Term term;
        term.reference = kit::to_long(condition.substr(0, digits));  // never negative
        condition.remove_prefix(digits);
        kit::trim_left(condition);
        if (condition.empty() || digits == 0 || condition.front() != '[') {
            malformed_ = true;
            return;
        }
        condition.remove_prefix(1);
        condition.remove_prefix(kit::read_token(pattern, condition, kit::TOKEN_PATTERN));
        if (pattern.empty() || condition.empty() || condition.front() != ']') {
            malformed_ = true;
            return;
        }
        condition.remove_prefix(1);
        cut_pattern(
            pattern,
            [&term](const std::string& operand) {
                term.places.push_back(term.row.size());
                term.row.push_back('0');
                term.operands.push_back(operand);
            },
            [&term](const std::string& op) { term.row += op; });
        // Working out every case costs the square of the operands.
        if (term.operands.size() <= kWorkedOutOperands) {
            term.value_if_none = eval_condition(term.row) == 1;
            for (const std::string& operand : term.operands)
                term.value_if_equal.push_back(eval_condition(term.row_for(operand)) == 1);
        }
        terms_.push_back(std::move(term));
    }
}

std::string EventCondition::Term::row_for(std::string_view text) const {
    std::string matched = row;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (operands[i] == text) matched[places[i]] = '1';
    }
    return matched;
}

bool EventCondition::Term::value_for(std::string_view text) const {
    if (operands.size() > kWorkedOutOperands) return evaluated_for(text);
    for (std::size_t i = 0; i < operands.size(); ++i) {
        // Most operands differ from the reference in size, first or last
        // byte (r1, r2, ... differ in the last).  Compared here byte by byte:
        // every request judges every term, and a call would cost more than
        // the few bytes of an operand.
        const std::string& operand = operands[i];
        if (operand.size() != text.size()) continue;
        if (!text.empty() && operand.back() != text.back()) continue;
        std::size_t same = 0;
        while (same < text.size() && operand[same] == text[same]) ++same;
        if (same == text.size()) return value_if_equal[i];
    }
    return value_if_none;
}

bool EventCondition::Term::evaluated_for(std::string_view text) const {
    return eval_condition(row_for(text)) == 1;
}

bool EventCondition::holds(const s20_data& request) const {
    for (const Term& term : terms_) {
        if (!term.value_for(request.reference_view(static_cast<unsigned>(term.reference))))
            return false;
    }
    return !malformed_;
}

int check_event_condition(std::string condition, const s20_data& request) {
    return EventCondition(condition).holds(request) ? 1 : 0;
}

void match_reference_pattern(std::string& expression, std::string pattern,
                             const std::string& reference) {
    cut_pattern(
        pattern,
        [&](const std::string& operand) { expression.push_back(operand == reference ? '1' : '0'); },
        [&](const std::string& op) { expression += op; });
}

int eval_condition(std::string_view expression) {
    if (expression.size() == 1) return expression[0] == '1' ? 1 : 0;
    // Short rows, the usual ones, keep their stacks on the machine stack.
    constexpr std::size_t kShort = 64;
    if (expression.size() <= kShort) {
        int values[kShort];
        char operators[kShort];
        Evaluator stacks(values, operators);
        return evaluate(expression, stacks);
    }
    std::vector<int> values(expression.size());
    std::vector<char> operators(expression.size());
    Evaluator stacks(values.data(), operators.data());
    return evaluate(expression, stacks);
}

}  // namespace shiori

// Conditions of event answers: which sentences of an event may be chosen for
// a request, judged by the request's references.
//
// A condition is a row of terms, all of which must hold:
//
//   reference<N>[pattern]        reference N of the request against pattern
//
// blanks and tabs may stand between terms and before the '['.  A pattern is
// operands (texts, compared whole and case-sensitively with the reference)
// joined by the operator bytes:
//
//   !   negates the operand or bracketed group after it
//   &   and (',' means the same)
//   |   or
//   ( ) group
//
// All binary operators have the same precedence and group from the left:
// a|b&c means (a|b)&c.  A double-quoted part of a pattern may hold a ']'
// (the quotes are dropped before the operands are cut, so they do not make
// an operator byte part of an operand).  The first piece of a condition that is
// not a term ends the check with success; a malformed term (no number, no
// '[', an empty pattern, no ']') makes it fail.  An empty condition holds.
//
// A term is judged in two steps: the pattern becomes a row of '0'/'1'
// digits and operator bytes (each operand compared with the reference), and
// that row is evaluated on two stacks.
//
// A condition is read once, when its sentence is stored, into its terms.
// A reference equals either none of a term's operands or exactly those with
// one same text, so for a term of a few operands the value for each of those
// cases is worked out then, and judging it for a request only compares
// texts; a term of many operands keeps its row and is evaluated then.
#ifndef VETREL_SHIORI_DATA_EVENT_CONDITION_H
#define VETREL_SHIORI_DATA_EVENT_CONDITION_H

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace shiori {

class s20_data;

class EventCondition {
  public:
    // The condition that always holds (the empty one).
    EventCondition() = default;
    explicit EventCondition(std::string_view condition);
    // True when the condition holds for the request's references.
    bool holds(const s20_data& request) const;

  private:
    struct Term {
        std::int32_t reference = 0;
        std::vector<std::string> operands;
        // The row with a '0' in the place of every operand's digit.
        std::string row;
        std::vector<std::size_t> places;
        // For a few operands: the term's value when the reference equals
        // operands[i] (and every operand of the same text), and when it
        // equals none.
        std::vector<bool> value_if_equal;
        bool value_if_none = false;

        std::string row_for(std::string_view reference) const;
        bool value_for(std::string_view reference) const;
        // The row for the reference, evaluated.
        bool evaluated_for(std::string_view reference) const;
    };
    std::vector<Term> terms_;
    // A malformed term after the terms: the condition fails once they hold.
    bool malformed_ = false;
};

// 1 when the condition holds for the request's references, else 0.
int check_event_condition(std::string condition, const s20_data& request);
// Appends to expression one digit per operand of the pattern ('1' when the
// operand equals reference byte for byte) and the pattern's operator bytes
// as they stand; blanks between them are dropped.
void match_reference_pattern(std::string& expression, std::string pattern,
                             const std::string& reference);
// The value of an expression of '0', '1' and operator bytes: 1 or 0.  An
// expression that is not well formed (an operator without operands, an
// unmatched parenthesis) still gives 0 or 1 and never leaves its stacks.
int eval_condition(std::string_view expression);

}  // namespace shiori

#endif  // VETREL_SHIORI_DATA_EVENT_CONDITION_H

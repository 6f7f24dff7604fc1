/*
 * Keeps the printed symbol listing as one text and patches it between runs instead of building it
 * anew. write takes the table's changes, and update brings the per-symbol lines, the "symbol_lo"
 * part and the System part up to date. Then patch_text splices the changed lines into place, or
 * relay_text lays every kept line out again when symbols came or went. Lines are held by symbol
 * number in lines_ and ordered by name through order_ and rank_, and offsets_ gives where each
 * rank starts in text_. Lines over the limit stay out of text_, and put writes them from the table
 * at their offsets when printing.
 */
#include "script/symbol_listing.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>

#include "kit/print.h"
#include "script/trace.h"

namespace script {

namespace {

// Also the start of text_: offsets_[0] is its length, and relay_text cuts text_ back to it before
// laying the lines out.
const char kHeading[] = "symbol:\tnum:\tsymboltype:\tint_value:\tchar_string:\t\n";

// The end of every line, after the symbol's text or its last element.
constexpr std::string_view kLineEnd = ":\n";

// "name:\t<n>:\t<type>:\t<value>:\t<text>|\t<element>...:\n"
struct LineParts {
    // name and value refer into the table, so a LineParts is used at once, while the table is
    // unchanged.
    LineParts(const Symbol& symbols, std::int32_t n)
        : name(symbols.name_of(n)), value(symbols.record(n)) {
        char* p = numbers;
        const auto number = [&](std::int32_t v) {
            *p++ = ':';
            *p++ = '\t';
            // Each number ends where to_chars stops, with no terminator, so p always marks the
            // next free byte.
            p = std::to_chars(p, numbers + sizeof numbers, v).ptr;
        };
        number(n);
        number(value.type);
        number(value.val);
        *p++ = ':';
        *p++ = '\t';
        // numbers_size covers the three numbers, each with its ":\t", plus the ":\t" before the
        // text.
        numbers_size = static_cast<std::size_t>(p - numbers);
    }

    std::size_t text_at() const { return name.size() + numbers_size; }

    // For symbol x, numbered 3, of type 1, with value 5 and text "hi": numbers_size is 11, text_at
    // is 1 + 11 = 12, and size is 12 + 2 + 2 = 16. Each element adds 2 for its "|\t" separator.
    std::size_t size() const {
        std::size_t total = text_at() + value.str.size() + kLineEnd.size();
        for (const std::string& element : value.strdim) total += 2 + element.size();
        return total;
    }

    // Passes the pieces of the line to put, in order.
    template <typename Put>
    void each_piece(Put put) const {
        put(std::string_view(name));
        put(std::string_view(numbers, numbers_size));
        put(std::string_view(value.str));
        for (const std::string& element : value.strdim) {
            put(std::string_view("|\t"));
            put(std::string_view(element));
        }
        put(kLineEnd);
    }

    // True when line holds exactly this line's text.
    bool same_as(std::string_view line) const {
        // The sizes are compared first, so each compare stays inside line, and a longer or shorter
        // line never matches.
        if (line.size() != size()) return false;
        bool same = true;
        std::size_t at = 0;
        each_piece([&](std::string_view piece) {
            same = same && line.compare(at, piece.size(), piece) == 0;
            at += piece.size();
        });
        return same;
    }

    // The template serves writers other than std::string. A std::string picks the non-template
    // overload below.
    template <typename Out>
    void write(Out& out) const {
        each_piece([&out](std::string_view piece) { out.append(piece); });
    }

    // Every run formats the lines of the symbols it changed: the line grows
    // the string once instead of once a piece.
    void write(std::string& out) const {
        std::size_t at = out.size();
        out.resize(at + size());
        each_piece([&](std::string_view piece) {
            std::memcpy(&out[at], piece.data(), piece.size());
            at += piece.size();
        });
    }

    const std::string& name;
    const Symbol::symbol_value& value;
    char numbers[3 * 14];
    std::size_t numbers_size;
};

// 24 bytes hold any 64-bit value, which takes at most 20 characters with its sign.
void append_number(std::string& out, std::int64_t value) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

}  // namespace

void SymbolListing::write(Symbol& symbols, shiori::logcode& log) {
    const bool logged = log.passes(2);
    if (logged) log.write(" -- symbol_view --\n", 2);
    // taken_ lends the storage of the previous changes and then holds the new ones until the next
    // write.
    taken_ = symbols.take_changes(std::move(taken_));
    update(symbols, taken_);
    // One write where it can: stdout may be unbuffered, or a file whose
    // every buffer flushed is a system call.
    if (not_kept_.empty()) {
        // When every line is kept, text_ is the whole listing as it stands.
        kit::print(text_);
    } else {
        // Some lines are out of text_: they are written from the table between the kept pieces, up
        // to the end of text_.
        PieceWriter out(scratch_);
        put(symbols, text_.size(), out);
    }
    if (logged) {
        std::string by_name;
        // Only the lines by name go to the log. offsets_[order_.size()] ends them, before the
        // symbol_lo and System parts.
        put(symbols, offsets_[order_.size()], by_name);
        log.write(by_name, 2);
    }
}

template <typename Out>
void SymbolListing::put(const Symbol& symbols, std::size_t end, Out& out) const {
    std::size_t done = 0;
    // A line that is not kept takes no bytes in text_, so its offset is also where the next line
    // starts. not_kept_ ascends, so done only moves forward.
    for (std::size_t rank : not_kept_) {
        out.append(std::string_view(text_).substr(done, offsets_[rank] - done));
        LineParts(symbols, order_[rank]).write(out);
        done = offsets_[rank];
    }
    out.append(std::string_view(text_).substr(done, end - done));
}

void SymbolListing::update(const Symbol& symbols, const SymbolChanges& changes) {
    // On the first update the heading comes first. Then the symbol_lo and System parts each begin
    // with a newline, and the end of that newline is their offset entry 0.
    if (text_.empty()) {
        offsets_.assign(1, std::strlen(kHeading));
        numbers_ = "\n";
        number_offsets_.assign(1, numbers_.size());
        system_ = "\n";
        system_offsets_.assign(1, system_.size());
        text_ = kHeading + numbers_ + system_;
    }
    // known_before counts the symbols whose lines still hold. With 10 known and renumbering from
    // 4, the lines of 4 to 9 are forgotten and add formats them anew, so the loop below skips
    // their records.
    const std::int32_t known_before = std::min(known_, changes.renumbered_from);
    // reordered is also true when symbols were only added, since a new name takes a place in the
    // order.
    const bool reordered = known_before < known_ || known_ < symbols.symbol_count();
    if (known_before < known_) forget_from(symbols, known_before);
    for (std::int32_t n = known_; n < symbols.symbol_count(); ++n) add(symbols, n);
    // Lines move when symbols come or go: then the text is laid out whole.
    if (reordered) {
        // rank_ is rebuilt whole from order_, which holds one entry per symbol.
        rank_.resize(order_.size());
        for (std::size_t r = 0; r < order_.size(); ++r)
            rank_[static_cast<std::size_t>(order_[r])] = static_cast<std::int32_t>(r);
    }
    changed_ranks_.clear();
    for (std::int32_t n : changes.records) {
        if (n >= known_before) continue;  // taken whole by add
        // A record that changes nothing shown (same line, same kept state) gives no rank to patch.
        if (refresh_line(symbols, n))
            changed_ranks_.push_back(static_cast<std::size_t>(rank_[static_cast<std::size_t>(n)]));
    }
    // The System list only grows at its end, as the numbers do.
    const std::vector<std::int32_t>& system = symbols.system_list();
    // system_offsets_ has one entry more than the System lines written, so i starts at the first
    // System symbol not yet listed. i is also its place in the list.
    for (std::size_t i = system_offsets_.size() - 1; i < system.size(); ++i) {
        system_ += "System : ";
        append_number(system_, static_cast<std::int64_t>(i));
        system_ += ':';
        append_number(system_, system[i]);
        system_ += '\n';
        system_offsets_.push_back(system_.size());
    }
    if (reordered) {
        // Ranks moved, so patch offsets would be wrong: every kept line is laid out again.
        relay_text();
    } else if (!changed_ranks_.empty()) {
        patch_text();
    }
}

void SymbolListing::forget_from(const Symbol& symbols, std::int32_t from) {
    // remove_if keeps the order of the numbers it leaves, so order_ stays sorted by name.
    order_.erase(
        std::remove_if(order_.begin(), order_.end(), [from](std::int32_t n) { return n >= from; }),
        order_.end());
    const std::size_t first = static_cast<std::size_t>(from);
    lines_.resize(first);
    // number_offsets_[from] is where the symbol_lo line of symbol from starts, so cutting there
    // drops that line and every later one.
    numbers_.resize(number_offsets_[first]);
    number_offsets_.resize(first + 1);
    // The System symbols from `from` on are the tail of the list.
    const std::vector<std::int32_t>& system = symbols.system_list();
    // Numbers in the System list ascend, so lower_bound counts the System symbols below from.
    // Their lines stay, and the loop in update writes the rest again.
    const std::size_t system_kept = static_cast<std::size_t>(
        std::lower_bound(system.begin(), system.end(), from) - system.begin());
    if (system_kept + 1 < system_offsets_.size()) {
        system_.resize(system_offsets_[system_kept]);
        system_offsets_.resize(system_kept + 1);
    }
    known_ = from;
}

// Called with n equal to known_, while lines_ has n entries, so emplace_back makes lines_[n].
void SymbolListing::add(const Symbol& symbols, std::int32_t n) {
    const std::string& name = symbols.name_of(n);
    // A binary search puts n where its name keeps order_ in bytewise ascending order.
    const auto place = std::lower_bound(
        order_.begin(), order_.end(), name,
        [&](std::int32_t other, const std::string& key) { return symbols.name_of(other) < key; });
    order_.insert(place, n);
    lines_.emplace_back();
    // The result is not needed here: a new symbol means reordered, and relay_text lays every line
    // out.
    refresh_line(symbols, n);
    numbers_ += "symbol_lo : ";
    append_number(numbers_, n);
    numbers_ += ':';
    numbers_ += name;
    numbers_ += '\n';
    number_offsets_.push_back(numbers_.size());
    known_ = n + 1;
}

bool SymbolListing::refresh_line(const Symbol& symbols, std::int32_t n) {
    Line& line = lines_[static_cast<std::size_t>(n)];
    const Symbol::symbol_value& value = symbols.record(n);
    // Only the text can differ here. With no elements on either side and type and value equal, the
    // part up to text_at is unchanged, so the text is compared and written over in place.
    if (line.kept && !line.elements && value.strdim.empty() && value.type == line.type &&
        value.val == line.val &&
        line.text_at + value.str.size() + kLineEnd.size() <= kKeptLineLimit) {
        const std::size_t shown = line.text.size() - line.text_at - kLineEnd.size();
        if (shown == value.str.size() &&
            std::memcmp(line.text.data() + line.text_at, value.str.data(), shown) == 0)
            return false;
        line.text.resize(line.text_at + value.str.size() + kLineEnd.size());
        char* const text = &line.text[line.text_at];
        std::memcpy(text, value.str.data(), value.str.size());
        std::memcpy(text + value.str.size(), kLineEnd.data(), kLineEnd.size());
        return true;
    }
    // Elements, a changed number, a line not kept, or a line that would pass the limit are
    // formatted whole.
    return format_line(symbols, n);
}

bool SymbolListing::format_line(const Symbol& symbols, std::int32_t n) {
    Line& line = lines_[static_cast<std::size_t>(n)];
    const Symbol::symbol_value& value = symbols.record(n);
    const LineParts parts(symbols, n);
    // Over the limit the line leaves text_. Swapping with an empty string frees its storage, which
    // clear would keep. The result tells whether the line had been kept, because only then does
    // the text change.
    if (parts.size() > kKeptLineLimit) {
        const bool was_kept = line.kept;
        line.kept = false;
        std::string().swap(line.text);
        return was_kept;
    }
    if (line.kept && parts.same_as(line.text)) return false;
    line.kept = true;
    line.elements = !value.strdim.empty();
    line.type = value.type;
    line.val = value.val;
    line.text_at = parts.text_at();
    line.text.clear();
    // The std::string overload of write grows the text once for the whole line.
    parts.write(line.text);
    return true;
}

void SymbolListing::relay_text() {
    offsets_.resize(order_.size() + 1);
    // text_ goes back to the heading alone, and not_kept_ is rebuilt in ascending rank.
    text_.resize(offsets_[0]);
    not_kept_.clear();
    for (std::size_t r = 0; r < order_.size(); ++r) {
        // A line that is not kept gets the same offset as the next rank, and put writes it there.
        offsets_[r] = text_.size();
        const std::size_t n = static_cast<std::size_t>(order_[r]);
        if (lines_[n].kept) {
            text_ += lines_[n].text;
        } else {
            not_kept_.push_back(r);
        }
    }
    // The end of the lines by name, used for the log, before the symbol_lo and System parts
    // follow.
    offsets_[order_.size()] = text_.size();
    text_ += numbers_;
    text_ += system_;
}

void SymbolListing::patch_text() {
    // changes.records is in order of first change, not of rank, and the splice below needs
    // ascending ranks.
    if (!std::is_sorted(changed_ranks_.begin(), changed_ranks_.end()))
        std::sort(changed_ranks_.begin(), changed_ranks_.end());
    std::size_t size = text_.size();
    for (std::size_t rank : changed_ranks_) {
        const Line& line = lines_[static_cast<std::size_t>(order_[rank])];
        // Each changed line's old span is replaced by its kept text, or by nothing when it is not
        // kept.
        size = size - (offsets_[rank + 1] - offsets_[rank]) + (line.kept ? line.text.size() : 0);
    }
    // One pass into the spare buffer: every byte is copied once, however
    // many lines changed.
    scratch_.resize(size);
    char* const out = &scratch_[0];
    std::size_t put = 0;    // bytes of the new text written
    std::size_t taken = 0;  // bytes of the old text passed
    std::size_t moved = 0;  // the offsets of the ranks below it are the new ones
    for (std::size_t rank : changed_ranks_) {
        const std::size_t start = offsets_[rank];
        // The request's lines sit side by side: nothing lies between them.
        if (start != taken) std::memcpy(out + put, text_.data() + taken, start - taken);
        put += start - taken;
        // Offsets from the rank after the previous changed line up to this one shift by put -
        // start. offsets_[rank] becomes put.
        for (; moved <= rank; ++moved) offsets_[moved] = offsets_[moved] - start + put;
        taken = offsets_[rank + 1];
        const Line& line = lines_[static_cast<std::size_t>(order_[rank])];
        if (line.kept) {
            std::memcpy(out + put, line.text.data(), line.text.size());
            put += line.text.size();
        }
        // Only this line's kept state can change not_kept_. A kept line, while no rank is listed,
        // needs no search.
        if (!line.kept || !not_kept_.empty()) note_kept(rank, line.kept);
    }
    // The tail shift includes the end of the lines by name. The symbol_lo and System parts move
    // with the copy below.
    for (; moved < offsets_.size(); ++moved) offsets_[moved] = offsets_[moved] - taken + put;
    std::memcpy(out + put, text_.data() + taken, text_.size() - taken);
    // The old text becomes scratch_ for the next patch, so neither buffer is freed.
    text_.swap(scratch_);
}

void SymbolListing::note_kept(std::size_t rank, bool kept) {
    // lower_bound both finds a listed rank and gives the insertion point that keeps not_kept_
    // ascending.
    const auto listed = std::lower_bound(not_kept_.begin(), not_kept_.end(), rank);
    const bool listed_not_kept = listed != not_kept_.end() && *listed == rank;
    if (kept && listed_not_kept) {
        not_kept_.erase(listed);
    } else if (!kept && !listed_not_kept) {
        not_kept_.insert(listed, rank);
    }
}

}  // namespace script

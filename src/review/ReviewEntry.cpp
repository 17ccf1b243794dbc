#include "review/ReviewEntry.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>

#include "review/ReviewChecks.h"
#include "review/TextPool.h"

namespace mirelto {

namespace {

std::uint32_t SizeOf(std::string_view text) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::length_error("a line to check is too long to keep");
    return static_cast<std::uint32_t>(text.size());
}

std::uint8_t CheckPlace(size_t check) {
    if (check >= ReviewChecks().size() || check > std::numeric_limits<std::uint8_t>::max())
        throw std::out_of_range("no such check");
    return static_cast<std::uint8_t>(check);
}

// Lines `from` to `from + count` of `lines`, each ended by a line feed; all
// those from `from` on when `count` is npos.
std::vector<std::string> LinesOf(std::string_view lines, size_t from, size_t count) {
    std::vector<std::string> taken;
    for (size_t i = 0; !lines.empty() && (i < from || i - from < count); ++i) {
        const size_t end = lines.find('\n');
        if (i >= from) taken.emplace_back(lines.substr(0, end));
        lines.remove_prefix(end + 1);
    }
    return taken;
}

}  // namespace

ReviewEntry::ReviewEntry(long lineNumber, std::string_view text, size_t check, std::string_view sentence)
    : line(lineNumber),
      text_(text.data()),
      detail_(sentence.data()),
      textSize_(SizeOf(text)),
      detailSize_(SizeOf(sentence)),
      check_(CheckPlace(check)) {}

ReviewEntry ReviewEntry::WithKeptState(long lineNumber, std::string_view text, size_t check,
                                       const std::vector<std::string>& kept, const std::vector<std::string>& result,
                                       TextPool& pool) {
    if (kept.empty()) throw std::invalid_argument("a kept state has lines");
    ReviewEntry entry;
    entry.line = lineNumber;
    entry.text_ = text.data();
    entry.textSize_ = SizeOf(text);
    entry.check_ = CheckPlace(check);
    if (kept.size() > std::numeric_limits<std::uint16_t>::max())
        throw std::length_error("a kept state is too long to keep");
    entry.keptLines_ = static_cast<std::uint16_t>(kept.size());
    entry.keptEndsWithText_ = kept.back() == text;
    const bool inKept = result.size() <= kept.size() && result.size() <= std::numeric_limits<std::uint16_t>::max() &&
                        std::equal(result.begin(), result.end(), kept.end() - static_cast<std::ptrdiff_t>(result.size()));
    entry.convertedInKept_ = static_cast<std::uint16_t>(inKept ? result.size() : 0);
    std::string lines;
    for (size_t i = 0; i + (entry.keptEndsWithText_ ? 1 : 0) < kept.size(); ++i) lines.append(kept[i]) += '\n';
    if (!inKept)
        for (const std::string& line : result) lines.append(line) += '\n';
    const std::string_view detail = pool.KeepUnlessLast(lines);
    entry.detail_ = detail.data();
    entry.detailSize_ = SizeOf(detail);
    return entry;
}

void ReviewEntry::DropText() {
    if (textDropped_) return;
    textCheck_ = std::hash<std::string_view>{}(Text());
    textDropped_ = true;
}

bool ReviewEntry::MayBe(std::string_view text) const {
    if (text.size() != textSize_) return false;
    return textDropped_ ? std::hash<std::string_view>{}(text) == textCheck_ : text == Text();
}

std::string_view ReviewEntry::Check() const { return ReviewChecks()[check_].id; }

std::vector<std::string> ReviewEntry::KeptState(std::string_view text) const {
    if (!HasKeptState()) return {};
    const size_t written = keptLines_ - (keptEndsWithText_ ? 1 : 0);
    std::vector<std::string> kept = LinesOf({detail_, detailSize_}, 0, written);
    if (keptEndsWithText_) kept.emplace_back(text);
    return kept;
}

std::vector<std::string> ReviewEntry::Converted(std::string_view text) const {
    if (!HasKeptState()) return {};
    if (convertedInKept_ > 0) {
        std::vector<std::string> kept = KeptState(text);
        kept.erase(kept.begin(), kept.end() - convertedInKept_);
        return kept;
    }
    return LinesOf({detail_, detailSize_}, keptLines_ - (keptEndsWithText_ ? 1 : 0), std::string_view::npos);
}

}  // namespace mirelto

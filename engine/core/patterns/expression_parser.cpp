// The expression language, read in layers: class names, then wildcards, then
// character groups, then groups of alternatives; what is left is literal
// text. Each layer hands the text between its elements to the next one.
#include <algorithm>
#include <string>
#include <vector>

#include "patterns/element_factory.h"
#include "patterns/escapes.h"
#include "patterns/operators.h"
#include "patterns/pattern_engine.h"
#include "patterns/repetition_count.h"

namespace tenvik {

using namespace patterns;

namespace {

class ExpressionParser {
 public:
  ExpressionParser(const std::vector<ClassDefinition>& classes, PatternEngine::ElementList& out)
      : classes_(classes), out_(out), next_name_(classes.size()) {}

  void Parse(std::string_view stretch) { ParseClassNames(stretch); }

 private:
  // An element starts at `position`, or at the negation character before it
  // (which must lie inside the piece); answers that start and whether negated.
  static size_t ElementStart(std::string_view piece, size_t position, size_t floor,
                             bool& negated) {
    negated = position > floor && piece[position - 1] == kNegation;
    return negated ? position - 1 : position;
  }

  // Layer 1. The earliest class name (compared with the A-Z fold); at equal
  // places the longest, which comes first in the list.
  size_t FindClassName(std::string_view stretch, size_t from, size_t& which) {
    size_t best = kNone;
    for (size_t i = 0; i < classes_.size(); ++i) {
      NameMemo& memo = next_name_[i];
      if (memo.at == kNone || memo.at < from || memo.from > from) {
        const LiteralFinder finder(classes_[i].name, false);
        memo = {from, finder.Find(reinterpret_cast<const uint8_t*>(stretch.data()), from,
                                  stretch.size())};
        if (memo.at == kNone) memo.at = kNever;
      }
      if (memo.at != kNever && (best == kNone || memo.at < best)) {
        best = memo.at;
        which = i;
      }
    }
    return best;
  }

  void ParseClassNames(std::string_view stretch) {
    size_t piece_start = 0, cursor = 0, which = 0;
    for (;;) {
      const size_t at = FindClassName(stretch, cursor, which);
      if (at == kNone) break;
      const ClassDefinition& definition = classes_[which];
      bool negated = false;
      const size_t start = ElementStart(stretch, at, piece_start, negated);
      const size_t name_end = at + definition.name.size();
      if (IsEscaped(stretch, start, piece_start)) {
        cursor = name_end;
        continue;
      }
      const Bounds bounds = ReadBounds(stretch, name_end, negated, cursor);
      ParseWildcards(stretch.substr(piece_start, start - piece_start));
      out_.push_back(MakeClass(definition, bounds));
      piece_start = cursor;
    }
    ParseWildcards(stretch.substr(piece_start));
  }

  // The count after a name (or a group) ending at `name_end`; `end` becomes
  // the end of the element.
  static Bounds ReadBounds(std::string_view text, size_t name_end, bool negated, size_t& end) {
    Bounds bounds{1, 0, negated};
    end = name_end;
    if (auto count = ReadRepetitionCount(text, name_end)) {
      bounds.minimum = count->minimum;
      bounds.maximum = count->maximum;
      end = count->end;
    }
    return bounds;
  }

  // Layer 2. A run of "?" is one wildcard of that many bytes.
  void ParseWildcards(std::string_view piece) {
    size_t piece_start = 0, cursor = 0;
    for (;;) {
      const size_t at = piece.find('?', cursor);
      if (at == std::string_view::npos) break;
      size_t run_end = at;
      while (run_end < piece.size() && piece[run_end] == '?') ++run_end;
      bool negated = false;
      const size_t start = ElementStart(piece, at, piece_start, negated);
      cursor = run_end;
      if (IsEscaped(piece, start, piece_start)) continue;
      ParseGroups(piece.substr(piece_start, start - piece_start));
      out_.push_back(MakeWildcard(static_cast<uint32_t>(run_end - at), negated));
      piece_start = run_end;
    }
    ParseGroups(piece.substr(piece_start));
  }

  // The next unescaped `quote` at or after `from`.
  static size_t FindQuote(std::string_view piece, char quote, size_t from) {
    for (size_t at = piece.find(quote, from); at != std::string_view::npos;
         at = piece.find(quote, at + 1))
      if (!IsEscaped(piece, at)) return at;
    return kNone;
  }

  // The items between two quotes, each one character or an escaped one;
  // false when an item is anything else.
  static bool ReadGroupItems(std::string_view piece, size_t open, size_t close,
                             std::string& chars) {
    size_t cursor = open + 1, start = 0, length = 0;
    const char separator[] = {kItemSeparator};
    while (NextUnescapedToken(piece, cursor, close, {separator, 1}, start, length) == 1) {
      if (length == 1) {
        chars.push_back(piece[start]);
      } else if (length == 2 && piece[start] == kEscape) {
        chars.push_back(piece[start + 1]);
      } else {
        return false;
      }
    }
    return true;
  }

  // Layer 3. 'a|b|c', optionally negated and counted.
  void ParseGroups(std::string_view piece) {
    if (piece.size() < 3) return ParseAlternatives(piece);
    size_t piece_start = 0, cursor = 0;
    for (;;) {
      size_t open = FindQuote(piece, kGroupQuote, cursor);
      if (open == kNone) break;
      size_t close = FindQuote(piece, kGroupQuote, open + 1);
      while (close != kNone && close == open + 1) {
        open = close;
        close = FindQuote(piece, kGroupQuote, open + 1);
      }
      if (close == kNone) break;
      std::string chars;
      bool negated = false;
      const size_t start = ElementStart(piece, open, piece_start, negated);
      if (!ReadGroupItems(piece, open, close, chars) || IsEscaped(piece, start, piece_start)) {
        cursor = close + 1;  // no group: the quotes stay text
        continue;
      }
      chars.resize(std::min(chars.size(), chars.find('\0')));
      const Bounds bounds = ReadBounds(piece, close + 1, negated, cursor);
      ParseAlternatives(piece.substr(piece_start, start - piece_start));
      out_.push_back(MakeCharSet(chars, bounds));
      piece_start = cursor;
    }
    ParseAlternatives(piece.substr(piece_start));
  }

  // Layer 4. "one|two", optionally negated; never counted.
  void ParseAlternatives(std::string_view piece) {
    if (piece.size() < 3) return AddLiteral(piece);
    size_t piece_start = 0, cursor = 0;
    for (;;) {
      size_t open = FindQuote(piece, kAlternativesQuote, cursor);
      if (open == kNone) break;
      size_t close = FindQuote(piece, kAlternativesQuote, open + 1);
      // An empty pair, or one that holds a blank or a control code, is no
      // group: its closing quote may open the next one.
      while (close != kNone && (close == open + 1 || HasBlank(piece, open + 1, close))) {
        open = close;
        close = FindQuote(piece, kAlternativesQuote, open + 1);
      }
      if (close == kNone) break;
      bool negated = false;
      const size_t start = ElementStart(piece, open, piece_start, negated);
      cursor = close + 1;
      if (IsEscaped(piece, start, piece_start)) continue;
      AddLiteral(piece.substr(piece_start, start - piece_start));
      out_.push_back(MakeAlternatives(ReadAlternatives(piece, open, close), negated));
      piece_start = cursor;
    }
    AddLiteral(piece.substr(piece_start));
  }

  static bool HasBlank(std::string_view piece, size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
      if (static_cast<uint8_t>(piece[i]) <= 32) return true;
    return false;
  }

  static std::vector<std::string> ReadAlternatives(std::string_view piece, size_t open,
                                                   size_t close) {
    std::vector<std::string> texts;
    size_t cursor = open + 1, start = 0, length = 0;
    const char separator[] = {kItemSeparator};
    while (NextUnescapedToken(piece, cursor, close, {separator, 1}, start, length) == 1) {
      std::string text = Unescaped(piece.substr(start, length));
      if (!text.empty()) texts.push_back(std::move(text));
    }
    return texts;
  }

  // Layer 5.
  void AddLiteral(std::string_view piece) {
    if (!piece.empty()) out_.push_back(MakeLiteral(Unescaped(piece)));
  }

  struct NameMemo {
    size_t from = kNone;
    size_t at = kNone;
  };
  static constexpr size_t kNever = kNone - 1;  // the name does not occur after `from`

  const std::vector<ClassDefinition>& classes_;
  PatternEngine::ElementList& out_;
  std::vector<NameMemo> next_name_;
};

}  // namespace

int32_t PatternEngine::ParseExpression(std::string_view stretch, ElementList& target) const {
  if (stretch.empty()) return 0;
  const std::string copy(stretch);
  ExpressionParser(class_definitions(), target).Parse(copy);
  return 1;
}

}  // namespace tenvik

#include "core/urllist/UrlListCsv.h"

#include "core/common/FileContent.h"
#include "core/common/Text.h"
#include "core/common/TextDecoding.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace pollinet {

namespace {

constexpr char Quote = '"';
constexpr size_t Npos = std::string_view::npos;

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

// Whether a field of this text needs quotes; looks at every character, which lets the compiler
// check many at once.
bool needsQuotes(std::string_view text, char separator)
{
    bool found = false;
    for (char c : text)
        found |= (c == separator) | (c == Quote) | isLineBreak(c);
    return found;
}

// The longest a line can be for an item of this much text: every field quoted and every character
// a doubled quote, 21 separators, CR LF.
size_t lineBound(size_t textSize)
{
    return 2 * textSize + 2 * ItemFieldCount + (ItemFieldCount - 1) + CRLF.size();
}

char* writeBytes(char* out, std::string_view bytes)
{
    std::memcpy(out, bytes.data(), bytes.size());
    return out + bytes.size();
}

char* writeQuoted(char* out, std::string_view field, char separator)
{
    if (!needsQuotes(field, separator))
        return writeBytes(out, field);
    *out++ = Quote;
    for (char c : field) {
        *out++ = c;
        if (c == Quote)
            *out++ = Quote;
    }
    *out++ = Quote;
    return out;
}

// Most items need no quotes at all: one look at their whole text tells.
char* writeCsvLine(char* out, UrlItemView item, char separator)
{
    const bool plain = !needsQuotes(item.text(), separator);
    for (int i = 0; i < ItemFieldCount; ++i) {
        if (i > 0)
            *out++ = separator;
        out = plain ? writeBytes(out, item.field(i)) : writeQuoted(out, item.field(i), separator);
    }
    return writeBytes(out, CRLF);
}

// Reads records from a text one line at a time, by the line grammar of splitCsvLine.
class CsvReader {
public:
    CsvReader(std::string_view text, char separator)
        : text_(text)
        , separator_(separator)
    {
    }

    bool atEnd() const { return pos_ >= text_.size(); }
    // Where the line at the current position ends (its line break, or the end of the text).
    size_t lineEnd() const { return lineEnd(pos_); }

    // Whether the line at the current position, ending at `end`, is blank; if so, moves past it.
    bool skipBlankLine(size_t end)
    {
        for (size_t i = pos_; i < end; ++i)
            if (!isTrimmable(text_[i]))
                return false;
        pos_ = afterLineBreak(end);
        return true;
    }

    // Gives each field of the record at the current position, whose first line ends at `end`, to
    // sink(text), and moves past the record's last line break.
    template <class Sink> void readRecord(size_t end, Sink&& sink)
    {
        while (pos_ < end) {
            if (text_[pos_] == Quote) {
                ++pos_;
                sink(readQuoted(end));
            } else {
                size_t stop = findIn(separator_, pos_, end);
                sink(text_.substr(pos_, stop - pos_));
                pos_ = stop;
            }
            if (pos_ < end && text_[pos_] == separator_) {
                if (pos_ + 1 == end)
                    sink(std::string_view());
                ++pos_;
            }
        }
        pos_ = afterLineBreak(end);
    }

    // Moves past the record at the current position, whose first line ends at `end`. Only a field
    // that opens with a quote can go on past its line.
    void skipRecord(size_t end)
    {
        if (findIn(Quote, pos_, end) == end)
            pos_ = afterLineBreak(end);
        else
            readRecord(end, [](std::string_view) {});
    }

private:
    size_t lineEnd(size_t from) const
    {
        size_t newline = findIn('\n', from, text_.size());
        return findIn('\r', from, newline);
    }

    // Past the CR LF, CR or LF at `end` (a line's end).
    size_t afterLineBreak(size_t end) const
    {
        if (end >= text_.size())
            return end;
        if (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n')
            return end + 2;
        return end + 1;
    }

    size_t findIn(char c, size_t from, size_t end) const
    {
        const void* hit = std::memchr(text_.data() + from, c, end - from);
        return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text_.data()) : end;
    }

    // The closing quote of a field that the writer continued past the line break at `from`: the
    // first lone quote after it, provided it is followed by the separator, a line break or the end
    // of the text. Anything else means the line was not written that way; npos then.
    size_t continuedFieldEnd(size_t from) const
    {
        for (;;) {
            size_t at = text_.find(Quote, from);
            if (at == Npos)
                return Npos;
            if (at + 1 < text_.size() && text_[at + 1] == Quote) {
                from = at + 2;
                continue;
            }
            if (at + 1 == text_.size() || text_[at + 1] == separator_ || isLineBreak(text_[at + 1]))
                return at;
            return Npos;
        }
    }

    static void appendUnquoted(std::string& out, std::string_view piece)
    {
        for (;;) {
            size_t at = piece.find(Quote);
            if (at == Npos)
                break;
            out += piece.substr(0, at + 1); // the first of a doubled pair
            piece.remove_prefix(at + 2);
        }
        out += piece;
    }

    // The text of a quoted field whose opening quote is behind the position; `end` is the end of
    // the current line and moves when the field goes on past it. The text is a view of the input
    // unless a doubled quote or a continued line made decoding necessary.
    std::string_view readQuoted(size_t& end)
    {
        size_t start = pos_;
        bool decoded = false; // whether field_ holds the text up to pos_
        size_t quote = findIn(Quote, pos_, end);
        for (;;) {
            if (quote == end)
                return unclosedAtLineEnd(start, decoded, end);
            if (quote + 1 < end && text_[quote + 1] == Quote) {
                if (!decoded)
                    field_.clear();
                decoded = true;
                field_.append(text_.substr(pos_, quote + 1 - pos_));
                pos_ = quote + 2;
                quote = findIn(Quote, pos_, end);
                continue;
            }
            std::string_view text = text_.substr(start, quote - start);
            if (decoded)
                text = field_.append(text_.substr(pos_, quote - pos_));
            pos_ = quote + 1;
            return text;
        }
    }

    // The field has no closing quote on its line: it runs to the end of the line, unless the
    // writer continued it past the line break.
    std::string_view unclosedAtLineEnd(size_t start, bool decoded, size_t& end)
    {
        size_t close = continuedFieldEnd(end);
        if (close == Npos && !decoded) {
            pos_ = end;
            return text_.substr(start, end - start);
        }
        if (!decoded)
            field_.clear();
        field_.append(text_.substr(pos_, end - pos_));
        if (close == Npos) {
            pos_ = end;
            return field_;
        }
        appendUnquoted(field_, text_.substr(end, close - end));
        pos_ = close + 1;
        end = lineEnd(pos_);
        return field_;
    }

    std::string_view text_;
    char separator_;
    size_t pos_ = 0;
    std::string field_; // a field that had to be decoded
};

// At least the number of items, as a rule: the LF count, or the CR count in a file of CR ends.
size_t lineCountHint(std::string_view text)
{
    size_t lf = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    return lf > 0 ? lf + 1 : static_cast<size_t>(std::count(text.begin(), text.end(), '\r')) + 1;
}

// Appends each record that `keep` accepts to the items, and its position to `positions` if
// given.
template <class Keep>
void parseRecords(std::string_view text, char separator, Keep keep, UrlItemList& items,
    std::vector<size_t>* positions)
{
    // Room for every line: the pages of rows a filter leaves out are never touched.
    items.reserve(items.size() + lineCountHint(text));
    PackedItemBuilder item;
    CsvReader reader(text, separator);
    for (size_t position = 0; !reader.atEnd();) {
        const size_t end = reader.lineEnd();
        if (reader.skipBlankLine(end))
            continue;
        if (!keep(position)) {
            reader.skipRecord(end);
            ++position;
            continue;
        }
        item.clear();
        reader.readRecord(end, [&](std::string_view field) { item.addField(field); });
        items.append(item);
        if (positions)
            positions->push_back(position);
        ++position;
    }
}

} // namespace

std::string quoteCsvField(std::string_view field, char separator)
{
    std::string out(2 * field.size() + 2, '\0');
    out.resize(static_cast<size_t>(writeQuoted(out.data(), field, separator) - out.data()));
    return out;
}

std::vector<std::string> splitCsvLine(std::string_view line, char separator)
{
    std::vector<std::string> fields;
    CsvReader reader(line, separator);
    if (!reader.atEnd())
        reader.readRecord(
            reader.lineEnd(), [&](std::string_view field) { fields.emplace_back(field); });
    return fields;
}

UrlItemList parseUrlListCsv(std::string_view text, char separator)
{
    UrlItemList items;
    parseRecords(
        text, separator, [](size_t) { return true; }, items, nullptr);
    return items;
}

void loadUrlListCsv(const std::string& fileName, char separator, UrlItemList& list, FileKinds kinds)
{
    const std::string bytes = readFileBytes(fileName, kinds);
    std::string converted;
    list.append(parseUrlListCsv(decodeTextWithFallback(bytes, converted), separator));
}

UrlItemList parseUrlListCsvRecords(std::string_view text, char separator,
    const CsvRecordFilter& keep, std::vector<size_t>& positions)
{
    UrlItemList items;
    parseRecords(text, separator, keep, items, &positions);
    return items;
}

void saveUrlListCsv(const std::string& fileName, const UrlItemList& items, char separator)
{
    size_t bound = Utf8Bom.size();
    for (size_t row = 0; row < items.size(); ++row)
        bound += lineBound(items[row].text().size());
    // Pages past what is written are never touched: the bound costs address space, not memory.
    auto bytes = std::make_unique_for_overwrite<char[]>(bound);
    char* out = writeBytes(bytes.get(), Utf8Bom);
    for (size_t row = 0; row < items.size(); ++row)
        out = writeCsvLine(out, items[row], separator);
    writeFileBytes(fileName, std::string_view(bytes.get(), static_cast<size_t>(out - bytes.get())));
}

} // namespace pollinet

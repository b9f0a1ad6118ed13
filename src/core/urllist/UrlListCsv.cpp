#include "core/urllist/UrlListCsv.h"

#include "core/common/FileContent.h"
#include "core/common/Text.h"
#include "core/urllist/TextDecoding.h"

#include <algorithm>
#include <cstring>

namespace pollinet {

namespace {

constexpr char Quote = '"';
constexpr size_t Npos = std::string_view::npos;

bool isLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

bool needsQuotes(std::string_view field, char separator)
{
    for (char c : field)
        if (c == separator || c == Quote || isLineBreak(c))
            return true;
    return false;
}

void appendQuoted(std::string& out, std::string_view field, char separator)
{
    if (!needsQuotes(field, separator)) {
        out += field;
        return;
    }
    out += Quote;
    for (;;) {
        size_t at = field.find(Quote);
        if (at == Npos)
            break;
        out += field.substr(0, at + 1);
        out += Quote;
        field.remove_prefix(at + 1);
    }
    out += field;
    out += Quote;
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

    // Whether the line at the current position is blank; if so, moves past it.
    bool skipBlankLine()
    {
        size_t end = lineEnd(pos_);
        for (size_t i = pos_; i < end; ++i)
            if (!isTrimmable(text_[i]))
                return false;
        pos_ = afterLineBreak(end);
        return true;
    }

    // Gives each field of the record at the current position to sink(index, text) and moves past
    // the record's last line break.
    template <class Sink> void readRecord(Sink&& sink)
    {
        size_t end = lineEnd(pos_);
        size_t index = 0;
        while (pos_ < end) {
            if (text_[pos_] == Quote) {
                ++pos_;
                sink(index++, readQuoted(end));
            } else {
                size_t stop = findIn(separator_, pos_, end);
                sink(index++, text_.substr(pos_, stop - pos_));
                pos_ = stop;
            }
            if (pos_ < end && text_[pos_] == separator_) {
                if (pos_ + 1 == end)
                    sink(index++, std::string_view());
                ++pos_;
            }
        }
        pos_ = afterLineBreak(end);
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

void appendUrlListCsv(std::string& out, const std::vector<UrlItem>& items, char separator)
{
    size_t size = out.size();
    for (const auto& item : items)
        for (int i = 0; i < ItemFieldCount; ++i)
            size += item.field(i).size() + 1;
    out.reserve(size + items.size() + size / 64); // room for CR LF and some quoting
    for (const auto& item : items) {
        for (int i = 0; i < ItemFieldCount; ++i) {
            if (i > 0)
                out += separator;
            appendQuoted(out, item.field(i), separator);
        }
        out += CRLF;
    }
}

} // namespace

std::string quoteCsvField(std::string_view field, char separator)
{
    std::string out;
    appendQuoted(out, field, separator);
    return out;
}

std::vector<std::string> splitCsvLine(std::string_view line, char separator)
{
    std::vector<std::string> fields;
    CsvReader reader(line, separator);
    if (!reader.atEnd())
        reader.readRecord([&](size_t, std::string_view field) { fields.emplace_back(field); });
    return fields;
}

std::vector<UrlItem> parseUrlListCsv(std::string_view text, char separator)
{
    std::vector<UrlItem> items;
    items.reserve(lineCountHint(text));
    CsvReader reader(text, separator);
    while (!reader.atEnd()) {
        if (reader.skipBlankLine())
            continue;
        UrlItem& item = items.emplace_back();
        reader.readRecord([&](size_t index, std::string_view field) {
            if (index < ItemFieldCount)
                item.field(static_cast<int>(index)).assign(field);
        });
    }
    return items;
}

void loadUrlListCsv(const std::string& fileName, char separator, UrlItemList& list)
{
    std::string text = decodeTextWithFallback(readFileBytes(fileName));
    list.append(parseUrlListCsv(text, separator));
}

void saveUrlListCsv(
    const std::string& fileName, const std::vector<UrlItem>& items, char separator)
{
    std::string bytes(Utf8Bom);
    appendUrlListCsv(bytes, items, separator);
    writeFileBytes(fileName, bytes);
}

} // namespace pollinet

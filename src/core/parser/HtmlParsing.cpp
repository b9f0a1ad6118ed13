// The tokenising HTML reader: the token pattern (TokenSearch) cuts the text into tokens, further
// patterns split each token and its attribute text. Malformed input
// never stops it: what does not fit becomes an odd node or a line in parseErrors.
#include "core/parser/HtmlParsing.h"

#include "core/common/Error.h"
#include "core/common/ErrorKinds.h"
#include "core/common/Regex.h"
#include "core/common/Text.h"
#include "core/common/Utf8.h"
#include "core/parser/AttributeForms.h"
#include "core/parser/RawTextElement.h"
#include "core/parser/TokenSearch.h"
#include "core/parser/Utf8Case.h"

#include <array>
#include <string>

namespace pollinet {

namespace {

// Caseless matching lets the upper-case patterns below fit tags in either case, and DOTALL lets a
// quoted attribute value run over line breaks.
constexpr std::uint32_t HtmlOptions = PCRE2_CASELESS | PCRE2_MULTILINE | PCRE2_DOTALL;

const Regex& tagPattern()
{
    // Group 1 is the name with a closing tag's slash, group 2 the attribute text, group 3 the text
    // up to the next "<". For <a href="x">Hi they are "a", the href pair with its leading space,
    // and "Hi".
    static const Regex regex(R"(<([/A-Z][:A-Z0-9]*)\b([^>]*)>([^<]*))", HtmlOptions);
    return regex;
}

// The attributes that may be written without a value.
constexpr std::array<std::string_view, 13> ValuelessAttributes = {
    R"~((allowTransparency[^\S]*)())~",
    R"~((allowfullscreen[^\S]*)())~",
    R"~((novalidate[^\S]*)())~",
    R"~((autofocus[^\S]*)())~",
    R"~((itemscope[^\S]*)())~",
    R"~((disabled[^\S]*)())~",
    R"~((readonly[^\S]*)())~",
    R"~((selected[^\S]*)())~",
    R"~((checked[^\S]*)())~",
    R"~((pubdate[^\S]*)())~",
    R"~((nowrap[^\S]*)())~",
    R"~((hidden[^\S]*)())~",
    R"~((async[^\S]*)())~",
};

const Regex& attributePattern()
{
    // Alternatives are tried from left to right, so the order matters. The quoted forms precede
    // the bare one, which would cut "x y" at the space, and the valued forms precede the valueless
    // ones, which would take disabled="x" as a lone name.
    static const Regex regex(
        regexAlternatives(ValuedAttributeForms) + "|" + regexAlternatives(ValuelessAttributes),
        HtmlOptions);
    return regex;
}

constexpr std::array<std::string_view, 18> EmptyElements
    = { "META", "LINK", "IMG", "COL", "AREA", "BASE", "BASEFONT", "ISINDEX", "BGSOUND", "COMMAND",
          "PARAM", "INPUT", "EMBED", "FRAME", "BR", "WBR", "HR", "TRACK" };

// A marker with ">" fits only a tag without attributes; "<SCRIPT" and "<TEXTAREA" also accept
// attributes.
constexpr std::array<std::string_view, 5> RawTextMarkers
    = { "<TITLE>", "<PLAINTEXT>", "<XMP>", "<SCRIPT", "<TEXTAREA" };

// The name is compared whole, ignoring case: "br" is an empty element, while "/br", the name of a
// closing tag, is not.
bool isEmptyElement(std::string_view name)
{
    const std::string_view t = trimmed(name);
    if (isAscii(t)) {
        // The common case, without decoding: the names are 2 to 8 letters long.
        if (t.size() < 2 || t.size() > 8)
            return false;
        // The length check above also keeps the loop within these 8 characters.
        char upper[8];
        for (std::size_t i = 0; i < t.size(); ++i)
            upper[i] = static_cast<char>(utf8::toUpper(static_cast<unsigned char>(t[i])));
        const std::string_view u(upper, t.size());
        for (std::string_view e : EmptyElements)
            if (u == e)
                return true;
        return false;
    }
    for (std::string_view e : EmptyElements)
        if (utf8::equalsUpper(t, e))
            return true;
    return false;
}

bool isRawTextToken(std::string_view token)
{
    // Every marker's second character is T, P, X or S; a plain ASCII letter says it at once.
    if (token.size() > 1 && static_cast<unsigned char>(token[1]) < 0x80) {
        const char second = static_cast<char>(utf8::toUpper(static_cast<unsigned char>(token[1])));
        if (second != 'T' && second != 'P' && second != 'X' && second != 'S')
            return false;
    }
    for (std::string_view marker : RawTextMarkers)
        if (utf8::startsWithUpper(token, marker))
            return true;
    return false;
}

std::string failureText(const Error& e)
{
    return e.kind() + " : " + e.what();
}

// The next search continues where a match ended; an empty match would not move, so step over a
// character then (none of these patterns can match empty, but a loop must not hang on it).
std::size_t nextStart(std::string_view subject, const RegexMatch& m)
{
    // The second test returns at the end of the text, where there is no character left to decode.
    if (m.end() > m.begin() || m.end() >= subject.size())
        return m.end();
    return m.end() + decodeUtf8At(subject, m.end()).length;
}

} // namespace

// Reads tokens into a tree below its root, the one writer of a tree (a friend of DomTree and
// DomNode).
class HtmlReader {
public:
    explicit HtmlReader(DomTree& tree)
        : tree_(tree)
        , parseErrors_(tree.parseErrors_)
        , current_(tree.root_)
    {
    }

    bool parse(std::string html)
    {
        // The text goes to the tree before it is cut up, because the tokens, and the node strings
        // taken from them, are views into it.
        const std::string_view text = isValidUtf8(html) ? tree_.keep(std::move(html))
                                                        : tree_.keep(utf8WithReplacement(html));
        TokenSearch tokens(text);
        RegexMatch m;
        if (!tokens.next(0, m))
            throw Error(errorkind::General, "Input text not contain HTML tags");
        int gaps = 0;
        bool first = true;
        std::size_t previousEnd = 0;
        do {
            token(text.substr(m.begin(), m.end() - m.begin()));
            // A match that starts after the previous end has skipped characters no token covers.
            // Such gaps are numbered from 0; text before the first token is not reported.
            if (!first && m.begin() > previousEnd)
                parseErrors_.add(
                    tree_.keep(std::to_string(gaps++) + "- Check error found after HTML parsing"));
            first = false;
            previousEnd = m.end();
        } while (tokens.next(nextStart(text, m), m));
        return tree_.count() > 0;
    }

private:
    void token(std::string_view t)
    {
        // A comment becomes a node whose tag is the whole comment, delimiters included. It gets no
        // dictionary and leaves current_ alone.
        if (t.substr(0, 4) == "<!--")
            tree_.newNode(*current_, trimmed(t), {}, NodeType::Plain, {});
        else if (isRawTextToken(t))
            rawTextToken(t);
        else
            ordinaryToken(t);
    }

    // Adds the element with its content and closing node as its children. current_ does not move,
    // so the next token lands beside the element, not inside it.
    void rawTextToken(std::string_view t)
    {
        // Declared outside the try so that the node is still created, with whatever parts were
        // read, when the pattern fails with an Error.
        std::string_view name, attributes, content, closingName;
        try {
            RegexMatch m;
            if (findRawTextElement(t, m)) {
                name = trimmed(m.group(t, 1));
                attributes = trimmed(m.group(t, 2));
                content = trimmed(m.group(t, 3));
                closingName = trimmed(m.group(t, 4));
                // The match is "<" g1 g2 ">" g3 "<" g4 ">" itself: the token rebuilds from its
                // parts exactly when the match covers the whole trimmed token.
                if (m.begin() != 0 || m.end() != trimmed(t).size())
                    parseErrors_.add(tree_.keep(
                        "Check error Exception Tags parsing - Sourse string: " + std::string(t)));
            } else {
                // Without a match the whole token serves as the tag, and the closing node below
                // gets an empty one.
                name = t;
            }
        } catch (const Error& e) {
            parseErrors_.add(tree_.keep(
                "Exception Tags - " + failureText(e) + "Sourse string: " + std::string(t)));
        }
        DomNode& element = tree_.newNode(*current_, name, attributes, NodeType::Open, {});
        readAttributes(element, attributes);
        if (!content.empty())
            tree_.newNode(element, {}, {}, NodeType::None, content);
        tree_.newNode(element, closingName, {}, NodeType::Closing, {});
    }

    // The first test that holds decides: "</x/>" is Closing, not SelfClosing.
    static NodeType typeOf(std::string_view t)
    {
        const std::string_view s = trimmed(t);
        if (s.starts_with("</"))
            return NodeType::Closing;
        if (s.ends_with("/>"))
            return NodeType::SelfClosing;
        if (s.starts_with("<!") || s.starts_with("<?"))
            return NodeType::Plain;
        return NodeType::Open;
    }

    // Adds the node below current_, then lets an opening tag move current_ down or a closing tag
    // move it up, and only then adds the following text. With "<p>Hi" the text goes into p; with
    // "</p>tail" the closing node becomes the last child of p and "tail" goes beside p.
    void ordinaryToken(std::string_view t)
    {
        const NodeType type = typeOf(t);
        std::string_view name, attributes, following;
        try {
            RegexMatch m;
            if (tagPattern().search(t, 0, m)) {
                // The match is "<" g1 g2 ">" g3 itself.
                if (m.begin() != 0 || m.end() != t.size())
                    parseErrors_.add(
                        tree_.keep("Check error Tags parsing - Sourse string: " + std::string(t)));
                name = trimmed(m.group(t, 1));
                attributes = trimmed(m.group(t, 2));
                // The slash of a self-closing tag is not part of its attributes; left in, a bare
                // value would absorb it.
                if (attributes.ends_with('/'))
                    attributes.remove_suffix(1);
                following = trimmed(m.group(t, 3));
            } else {
                // A token such as "<!DOCTYPE html>" does not fit the pattern, which wants a letter
                // or "/" after "<", so its whole text becomes the tag. The "<!" and "<?" tests
                // below rely on that.
                name = trimmed(t);
            }
        } catch (const Error& e) {
            parseErrors_.add(
                tree_.keep("Tags - " + failureText(e) + "Sourse string: " + std::string(t)));
        }
        DomNode& node = tree_.newNode(*current_, name, attributes, type, {});
        readAttributes(node, attributes);

        // These nodes have no closing tag to wait for; made current, they would take in the nodes
        // that follow.
        if (!isEmptyElement(name) && !name.starts_with("<?") && !name.starts_with("<!")) {
            if (type == NodeType::Open) {
                current_ = &node;
            } else if (type == NodeType::Closing) {
                // At the root there is no parent and current_ stays. Otherwise "/div" without its
                // first character must equal the open element's tag exactly, case included; a
                // closing tag that does not match stays an ordinary child.
                DomNode* parent = current_->mutableParent();
                if (parent && current_->tag() == utf8::dropFirst(node.tag()))
                    current_ = parent;
            }
        }
        if (!following.empty())
            tree_.newNode(*current_, {}, {}, NodeType::None, following);
    }

    void readAttributes(DomNode& node, std::string_view s)
    {
        // Done before the early return, so that an element without attributes still has a
        // dictionary, an empty one.
        tree_.beginAttributes(node);
        if (trimmed(s).empty())
            return;
        try {
            RegexMatch m;
            if (!attributePattern().search(s, 0, m)) {
                parseErrors_.add(
                    tree_.keep("Attributtes not found - Sourse string: " + std::string(s)));
                return;
            }
            matched_.clear();
            bool leftover = false;
            std::size_t covered = 0;
            do {
                // Collects what no match covers. In foo a="1" the match begins at 4, so "foo " is
                // left over and the warning lists "foo" as not parsed.
                leftover = leftover || !trimmed(s.substr(covered, m.begin() - covered)).empty();
                matched_.emplace_back(m.begin(), m.end());
                covered = m.end();
                addAttribute(node, s, m);
            } while (attributePattern().search(s, nextStart(s, m), m));
            leftover = leftover || !trimmed(s.substr(covered)).empty();
            if (leftover)
                parseErrors_.add(tree_.keep(
                    "Warning: parsed not all attributes, sourse string: " + std::string(s)
                    + "\r\nnot parsed string: " + std::string(trimmed(unmatched(s)))));
        } catch (const Error& e) {
            parseErrors_.add(
                tree_.keep("Attributtes - " + failureText(e) + "Sourse string: " + std::string(s)));
        }
    }

    // Takes the first group that is not blank as the name and the next one as the value, passing
    // over the groups of alternatives that did not match. A valueless attribute gets an empty
    // value.
    void addAttribute(DomNode& node, std::string_view s, const RegexMatch& m)
    {
        for (std::size_t g = 1; g < m.groupCount; ++g) {
            const std::string_view nameGroup = m.group(s, g);
            if (trimmed(nameGroup).empty())
                continue;
            // On a repeated name the first value stays. The name is passed as a view into s
            // because the error list cuts it out of that text by offset and size.
            if (!tree_.addAttribute(node, trimmed(nameGroup), trimmed(m.group(s, g + 1))))
                parseErrors_.addRepeatedAttribute(s, nameGroup);
            return;
        }
    }

    // The attribute text with every matched character replaced by a space.
    std::string unmatched(std::string_view s) const
    {
        std::string w;
        std::size_t pos = 0;
        // The spans are in ascending order and do not overlap, since each search starts no earlier
        // than the previous match ended.
        for (const auto& [begin, end] : matched_) {
            w.append(s, pos, begin - pos);
            // One space per character, not per byte: a matched two-byte letter leaves a single
            // space.
            w.append(utf8::countChars(s.substr(begin, end - begin)), ' ');
            pos = end;
        }
        w.append(s, pos);
        return w;
    }

    DomTree& tree_;
    ParseErrorList& parseErrors_;
    // The innermost open element, below which the next token's node is added; the root at first.
    DomNode* current_;
    // Begin and end byte offsets of the matches in the attribute text being read; refilled for
    // each text that has a match.
    std::vector<std::pair<std::size_t, std::size_t>> matched_;
};

bool parseHtml(DomTree& tree, std::string html)
{
    // Each call has its own reader starting at the root, so a second text does not continue inside
    // an element the first left open.
    return HtmlReader(tree).parse(std::move(html));
}

} // namespace pollinet

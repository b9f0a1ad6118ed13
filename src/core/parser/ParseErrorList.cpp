/*
 * Composes the parser's diagnostic lines when they are read, from records that hold views of the
 * text.
 */
#include "core/parser/ParseErrorList.h"

#include "core/parser/DomTree.h"

#include <algorithm>
#include <climits>

namespace pollinet {

std::string ParseErrorList::at(std::size_t index) const
{
    if (index >= lines_.size())
        throw listIndexError(static_cast<int>(std::min<std::size_t>(index, INT_MAX)));
    const Line& line = lines_[index];
    // A name size of 0 marks a plain line, returned as it stands.
    if (line.nameSize == 0)
        return std::string(line.text);
    return "Warning: not add Attributtes EListError : Duplicates not allowedSourse string: "
        + std::string(line.text)
        + ";\r\n attributtes: " + std::string(line.text.substr(line.nameOffset, line.nameSize));
}

std::vector<std::string> ParseErrorList::lines() const
{
    std::vector<std::string> composed;
    composed.reserve(lines_.size());
    for (std::size_t i = 0; i < lines_.size(); ++i)
        composed.push_back(at(i));
    return composed;
}

} // namespace pollinet

#include "gui/dialogs/UniqueSortedLines.h"

#include <QCollator>

#include <algorithm>
#include <numeric>
#include <vector>

namespace pollinet::gui {

QStringList uniqueSortedLines(const QStringList& lines, const QLocale& locale)
{
    // The C locale has no alphabet of its own (and Qt's collator ignores case settings in it):
    // the root order of the English collation stands in.
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English) : locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // One key per line up front: comparing keys is far cheaper than comparing texts each time.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(static_cast<size_t>(lines.size()));
    for (const QString& line : lines)
        keys.push_back(collator.sortKey(line));
    std::vector<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so the first of equal lines comes first and is the one kept.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return keys[static_cast<size_t>(a)].compare(keys[static_cast<size_t>(b)]) < 0;
    });
    QStringList unique;
    unique.reserve(lines.size());
    const QCollatorSortKey* last = nullptr;
    for (qsizetype i : order) {
        const QCollatorSortKey& key = keys[static_cast<size_t>(i)];
        if (last && last->compare(key) == 0)
            continue;
        unique.append(lines[i]);
        last = &key;
    }
    return unique;
}

} // namespace pollinet::gui

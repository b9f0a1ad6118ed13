/*
 * Lets the user edit a list of lines as plain text, fill it from a file and reduce it to sorted,
 * unique lines. The editor's text is the only copy of the list: lines splits it on request and
 * setLines overwrites it. Both button handlers end in setLines, so neither loading nor removing
 * duplicates can be undone in the editor. Both also run their work through runHandler.
 */
#include "gui/dialogs/LineListGroup.h"

#include "gui/desktop/GeneralErrorBox.h"
#include "gui/desktop/MessageBoxes.h"
#include "gui/dialogs/UniqueSortedLines.h"
#include "gui/editors/TextEditor.h"
#include "gui/widgets/BusyCursor.h"

#include "core/common/Text.h"
#include "core/urllist/LoadTextLines.h"

#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace pollinet::gui {

namespace {

// The bytes are read as UTF-8, the encoding in which lines hands them out.
QStringList toStringList(const std::vector<std::string>& lines)
{
    QStringList list;
    list.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines)
        list.append(QString::fromStdString(line));
    return list;
}

} // namespace

std::optional<QString> askTextFileToOpen(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Open"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(
        { QStringLiteral("TXT Files (*.txt)"), QStringLiteral("Any Files (*.*)") });
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // exec blocks until the user has decided. Cancelling and an empty selection both count as no
    // file.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

// The chooser starts out as the real open dialog and is called only when a file is loaded, so it
// can be replaced at any time before that.
LineListGroup::LineListGroup(const QString& title, const QString& role, const QString& what,
    MessageBoxes& boxes, QWidget* parent)
    : QGroupBox(title, parent)
    , boxes_(boxes)
    , loadButton_(new QPushButton(QStringLiteral("Load From File..."), this))
    , removeDuplicatesButton_(new QPushButton(QStringLiteral("Remove Duplicates"), this))
    , editor_(new TextEditor(this))
    , chooseFile_(askTextFileToOpen)
{
    setObjectName(role + QStringLiteral("Group"));
    loadButton_->setObjectName(role + QStringLiteral("LoadButton"));
    removeDuplicatesButton_->setObjectName(role + QStringLiteral("RemoveDuplicatesButton"));
    editor_->setObjectName(role + QStringLiteral("Edit"));
    // The same two buttons stand in another group of the window: their descriptions say which
    // list, their names are their captions.
    loadButton_->setAccessibleDescription(QStringLiteral("Load %1 from a file").arg(what));
    removeDuplicatesButton_->setAccessibleDescription(
        QStringLiteral("Remove duplicate %1").arg(what));
    // Only the first letter is raised: "domain names" becomes "Domain names".
    editor_->setAccessibleName(what.left(1).toUpper() + what.mid(1));
    editor_->setTabChangesFocus(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(loadButton_);
    buttons->addWidget(removeDuplicatesButton_);
    buttons->addStretch(1);
    auto* column = new QVBoxLayout(this);
    column->addLayout(buttons);
    column->addWidget(editor_, 1);
    setTabOrder(loadButton_, removeDuplicatesButton_);
    setTabOrder(removeDuplicatesButton_, editor_);

    connect(loadButton_, &QPushButton::clicked, this, &LineListGroup::loadFromFile);
    connect(removeDuplicatesButton_, &QPushButton::clicked, this, &LineListGroup::removeDuplicates);
}

void LineListGroup::setLines(const QStringList& lines)
{
    editor_->setText(lines.join(QLatin1Char('\n'))); // which also forgets what could be undone
    editor_->setCursorPosition(0, 0);
    editor_->ensureCursorVisible();
}

std::vector<std::string> LineListGroup::lines() const
{
    return splitLines(editor_->text().toStdString());
}

void LineListGroup::loadFromFile()
{
    runHandler(this, boxes_, [this] {
        std::optional<QString> file = chooseFile_(this);
        if (!file)
            return;
        // The path is converted to the encoding Qt uses for file names on this platform, as the
        // loader takes plain bytes.
        std::vector<std::string> lines
            = loadTextLinesWithFallback(QFile::encodeName(*file).toStdString());
        // Reached only once the file has been read, so the old lines stay in place if loading
        // throws.
        setLines(toStringList(lines));
    });
}

void LineListGroup::removeDuplicates()
{
    runHandler(this, boxes_, [this] {
        {
            // The inner block ends the busy cursor before the beep, which tells the user that the
            // work is done.
            BusyCursor busy(Qt::BusyCursor);
            std::vector<std::string> lines = this->lines();
            // lines already ignores one break at the very end, so an empty last line is left only
            // by a further one: "b\na\n\n" gives "b", "a" and "". Without this step that empty
            // line would be sorted in among the others. Empty lines further up are not dropped
            // here.
            if (!lines.empty() && lines.back().empty())
                lines.pop_back();
            // Each line is written with a break after it, and the empty line after the last break
            // is not kept: the lines joined.
            setLines(uniqueSortedLines(toStringList(lines)));
        }
        boxes_.beep();
    });
}

} // namespace pollinet::gui

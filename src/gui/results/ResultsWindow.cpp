/*
 * Shows one response in an editor and saves the edited text in an encoding the user picks. The
 * constructor fills the window, and showEvent() centres it the first time. saveToFile() loops: it
 * asks for a target, encodes the text, then either writes it or names the characters that do not
 * fit and asks again. The last successful target is kept as the next suggestion. The dialog and
 * the message boxes are reached through replaceable members, so the loop can run without a user.
 */
#include "gui/results/ResultsWindow.h"

#include "gui/desktop/MessageBoxes.h"
#include "gui/editors/TextEditor.h"
#include "gui/widgets/IconLibrary.h"

#include <Qsci/qscilexerhtml.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QVBoxLayout>

namespace pollinet::gui {

namespace {

constexpr int ClientWidth = 734;
constexpr int ClientHeight = 511;
// Further characters are only counted, so the message does not grow with the text.
constexpr int CharactersListed = 12;

// Pads the code to at least four hex digits: 0xE9 gives "U+00E9" followed by the letter, while
// 0x1F600 keeps its five digits. A tab gives "U+0009" alone.
QString describeCharacter(char32_t character)
{
    QString code = QStringLiteral("U+%1")
                       .arg(static_cast<uint>(character), 4, 16, QLatin1Char('0'))
                       .toUpper();
    QString shown = QString::fromUcs4(&character, 1);
    // isPrint() accepts spaces, so they are ruled out separately; a no-break space would otherwise
    // look like an empty entry.
    bool printable = QChar::isPrint(character) && !QChar::isSpace(character);
    return printable ? code + QStringLiteral("  ") + shown : code;
}

QString unencodableMessage(SaveEncoding encoding, const std::vector<char32_t>& characters)
{
    QStringList lines;
    lines << QStringLiteral("The encoding %1 cannot hold these characters of the text:")
                 .arg(encodingName(encoding));
    // With 15 characters, 12 are listed and the line "and 3 more" follows; with exactly 12 that
    // line is left out.
    size_t listed = std::min<size_t>(characters.size(), CharactersListed);
    for (size_t i = 0; i < listed; ++i)
        lines << QStringLiteral("    ") + describeCharacter(characters[i]);
    if (characters.size() > listed)
        lines << QStringLiteral("    and %1 more").arg(characters.size() - listed);
    lines << QString()
          << QStringLiteral("Nothing was saved. Choose another encoding, such as UTF-8.");
    return lines.join(QLatin1Char('\n'));
}

// Named by the text it shows; the description says what that is.
QLabel* makeLineLabel(const QString& text, const QString& description, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText); // URLs may hold anything, markup included
    label->setText(text);
    label->setToolTip(text);
    label->setAccessibleDescription(description);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long URL is cut at the window's edge instead of widening the window.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    label->setMinimumWidth(1);
    return label;
}

} // namespace

// Qt::Window makes this a top-level window even with a parent, which still destroys it along with
// itself. The message boxes are borrowed, not owned.
ResultsWindow::ResultsWindow(
    const QString& url, const QString& proxyText, const QString& text, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , urlLabel_(makeLineLabel(url, QStringLiteral("Requested URL"), this))
    , proxyLabel_(makeLineLabel(proxyText, QStringLiteral("Proxy that carried the request"), this))
    , editor_(new TextEditor(this))
    , saveButton_(new QPushButton(
          IconLibrary::icon(QStringLiteral("save48")), QStringLiteral("Save to File..."), this))
    , chooseTarget_(askSaveTarget)
    , boxes_(&MessageBoxes::desktop())
{
    // Closing destroys the object, so it must be made with new. ResultsWindows counts its open
    // windows by this destruction.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Results"));
    urlLabel_->setObjectName(QStringLiteral("urlLabel"));
    proxyLabel_->setObjectName(QStringLiteral("proxyLabel"));
    editor_->setObjectName(QStringLiteral("responseEdit"));
    saveButton_->setObjectName(QStringLiteral("saveButton"));

    editor_->useLexer(new QsciLexerHTML);
    editor_->setAccessibleName(QStringLiteral("Response"));
    editor_->setText(text);
    editor_->setModified(false);
    // With an empty history, undo goes back no further than the response as received.
    editor_->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);

    auto* labels = new QVBoxLayout;
    labels->setContentsMargins(6, 4, 6, 4);
    labels->setSpacing(2);
    labels->addWidget(urlLabel_);
    labels->addWidget(proxyLabel_);

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(6, 6, 6, 6);
    bottom->addWidget(saveButton_);
    bottom->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(labels);
    // The stretch factor gives the editor the spare height when the window grows.
    layout->addWidget(editor_, 1);
    layout->addLayout(bottom);

    connect(saveButton_, &QPushButton::clicked, this, &ResultsWindow::saveToFile);
    setTabOrder(editor_, saveButton_);
    resize(ClientWidth, ClientHeight);
    editor_->setFocus();
}

// The host alone decides; type and port are ignored when it is empty. Passing all three to one
// arg() call fills them in a single pass, so a "%2" inside a value is not taken for a place
// marker.
QString ResultsWindow::proxyLine(const QString& type, const QString& host, const QString& port)
{
    if (host.isEmpty())
        return QStringLiteral("Proxy: None");
    return QStringLiteral("Proxy: %1://%2:%3").arg(type, host, port);
}

// Centres only on the first show, so a window that is hidden and shown again stays where the user
// put it.
void ResultsWindow::showEvent(QShowEvent* event)
{
    if (!placed_) {
        placed_ = true;
        if (QScreen* shownOn = screen()) {
            // The available area leaves out task bars. A frame of 734 by 511 in an area of 1920 by
            // 1040 starting at 0, 0 gets its corner at 593, 264.
            QRect frame = frameGeometry();
            frame.moveCenter(shownOn->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
}

void ResultsWindow::saveToFile()
{
    SaveTarget suggestion = lastTarget_;
    for (;;) {
        std::optional<SaveTarget> target = chooseTarget_(this, suggestion);
        if (!target)
            return;
        QByteArray text = editor_->text().toUtf8();
        // The view points into text without copying it, so text must stay alive during the call.
        EncodedText encoded = encodeText(
            std::string_view(text.constData(), static_cast<size_t>(text.size())), target->encoding);
        if (!encoded.succeeded()) {
            boxes_->show(this, MessageBoxes::Icon::Warning, QStringLiteral("WARNING"),
                unencodableMessage(target->encoding, encoded.unencodable));
            // The refused target is offered again, so the user keeps the file name and only has to
            // change the encoding. lastTarget_ stays as it was.
            suggestion = *target;
            continue;
        }
        // QSaveFile writes to a temporary file, and commit() puts it in place. A failed open, a
        // short write or a failed commit therefore leaves an existing file as it was.
        QSaveFile file(target->fileName);
        bool written = file.open(QIODevice::WriteOnly)
            && file.write(encoded.bytes.data(), static_cast<qint64>(encoded.bytes.size()))
                == static_cast<qint64>(encoded.bytes.size())
            && file.commit();
        if (!written) {
            boxes_->show(this, MessageBoxes::Icon::Error, QStringLiteral("ERROR"),
                QStringLiteral("%1 could not be saved: %2.")
                    .arg(target->fileName, file.errorString()));
            return;
        }
        // Reached only after a successful commit, so a failed or cancelled save never becomes the
        // next suggestion.
        lastTarget_ = *target;
        return;
    }
}

} // namespace pollinet::gui

/*
 * Drives the feedback dialog as a user would, with clicks and keys, and checks what reaches a
 * local server and which message boxes appear. init() provides an empty recorder and a plain HTTP
 * server; a test then calls open() with a host, works on widgets found by object name and, where
 * it matters, presses Send. Sending is over when that click returns, so requests, boxes and the
 * dialog's result are checked straight after it. Tests that need HTTPS start a second server with
 * a test certificate.
 */
#include "GuiTestRegistry.h"
#include "GuiTestSupport.h"

#include "gui/dialogs/FeedbackDialog.h"
#include "gui/dialogs/RatingButton.h"
#include "gui/widgets/TextLengthLimit.h"

#include "support/FixtureHttpServer.h"
#include "support/ScopedTrustedRoots.h"
#include "support/TestCertificates.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using pollinet::gui::FeedbackDialog;
using pollinet::gui::ProductIdentity;
using pollinet::gui::RatingButton;
using namespace pollinet::test;

namespace {

// The first string appears in the window caption, the second is sent as appname and the third as
// version, so the expected captions and request bodies below depend on them.
const ProductIdentity Identity { QStringLiteral("Pollinet"), QStringLiteral("Kelpmar - Pollinet"),
    QStringLiteral("1.0") };
const QString SuccessText = QStringLiteral("Your feedback is received.\n\nThank you!");
const QString FailureText = QStringLiteral(
    "Something went wrong. Your feedback could not be delivered.\n\nPlease try again later.");

QString hostOf(const FixtureHttpServer& server)
{
    // Holds no scheme or path: the dialog adds both, trying HTTPS first and then plain HTTP.
    return QStringLiteral("127.0.0.1:%1").arg(server.port());
}

// A port where nothing listens.
QString refusedHost()
{
    // hostOf() reads the port while the server still exists; the server is destroyed on return,
    // which leaves the port without a listener.
    FixtureHttpServer gone;
    return hostOf(gone);
}

class FeedbackDialogTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // Qt Test runs all test functions on one object, calling init() before each, so boxes and
        // beeps recorded by an earlier test would otherwise be counted again.
        boxes = RecordingMessageBoxes();
        server = std::make_unique<FixtureHttpServer>();
        // The answer ends in a line break, and the dialog must still take it as OK.
        server->route(
            "/php/feedback.php", [](auto&) { return FixtureResponse::withText("OK\r\n"); });
    }

    void cleanup()
    {
        // The dialog goes first, while the server it was pointed at is still there.
        dialog.reset();
        server.reset();
    }

    void caption_labels_and_lengths()
    {
        open(hostOf(*server));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Pollinet feedback"));
        QStringList labels;
        for (QLabel* label : dialog->findChildren<QLabel*>())
            labels << label->text();
        for (const char* text : { "We would really appreciate your feedback.",
                 "What did you like or dislike?", "Include my e-mail:" })
            QVERIFY2(labels.contains(QLatin1String(text)), text);
        QCOMPARE(like()->text(), QStringLiteral("I like it!"));
        QCOMPARE(dislike()->text(), QStringLiteral("I dislike it!"));
        QCOMPARE(sendButton()->text(), QStringLiteral("Send"));
        QVERIFY(!sendButton()->icon().isNull());
        QCOMPARE(email()->maxLength(), 100);
        QVERIFY(!comment()->accessibleName().isEmpty());
        QVERIFY(!email()->accessibleName().isEmpty());
        QVERIFY(dialog->isModal());

        // Text over the limit is cut, not refused as a whole: 10000 of the 10005 characters stay.
        comment()->insertPlainText(QString(10005, QLatin1Char('x')));
        QCOMPARE(comment()->toPlainText().size(), 10000);
        comment()->setPlainText(QString(9998, QLatin1Char('x')));
        comment()->moveCursor(QTextCursor::End);
        // The limit counts whole characters, not UTF-16 units. Each emoji takes two units, so 9998
        // + 2 emoji make 10000 characters but 10002 units. The third is dropped, and the check on
        // the ending shows that no emoji was split in half.
        comment()->insertPlainText(QStringLiteral("\U0001F600\U0001F600\U0001F600"));
        QCOMPARE(pollinet::gui::characterCount(comment()->toPlainText()), 10000);
        QVERIFY(comment()->toPlainText().endsWith(QStringLiteral("\U0001F600\U0001F600")));
    }

    void rating_panels_hold_at_most_one_choice()
    {
        open(hostOf(*server));
        QVERIFY(!like()->isChecked() && !dislike()->isChecked());
        QTest::mouseClick(like(), Qt::LeftButton);
        QVERIFY(like()->isChecked() && !dislike()->isChecked());
        QTest::mouseClick(dislike(), Qt::LeftButton);
        QVERIFY(!like()->isChecked() && dislike()->isChecked());
        // Unlike a radio button, the chosen panel can be clicked again to leave no rating at all.
        QTest::mouseClick(dislike(), Qt::LeftButton);
        QVERIFY(!like()->isChecked() && !dislike()->isChecked());
        QTest::mouseClick(like(), Qt::RightButton);
        QTest::mouseClick(like(), Qt::MiddleButton);
        QVERIFY(!like()->isChecked());
    }

    void a_selected_panel_looks_pressed_in_with_highlight_colours()
    {
        open(hostOf(*server));
        QTest::mouseClick(like(), Qt::LeftButton);
        QImage selected = like()->grab().toImage();
        QImage plain = dislike()->grab().toImage();
        // Expected colours are read from the palette, so the test does not depend on one
        // particular theme.
        const QPalette& colours = like()->palette();
        // Far enough from the corner to miss the bevel, so it shows the panel's fill; pixel (0, 0)
        // below is the bevel itself.
        QPoint inside(6, 6);
        QCOMPARE(selected.pixel(inside), colours.color(QPalette::Highlight).rgb());
        QCOMPARE(plain.pixel(inside), colours.color(QPalette::Button).rgb());
        // Sunken: the top-left edge dark; raised: light.
        QCOMPARE(selected.pixel(0, 0), colours.color(QPalette::Dark).rgb());
        QCOMPARE(plain.pixel(0, 0), colours.color(QPalette::Light).rgb());
    }

    void an_empty_comment_beeps_and_sends_nothing()
    {
        open(hostOf(*server));
        QTest::mouseClick(like(), Qt::LeftButton);
        // Focus is put elsewhere first, so that finding it in the comment afterwards proves the
        // dialog moved it there.
        emailEdit()->setFocus();
        // White space alone counts as empty, and the rating chosen above does not make up for it.
        comment()->setPlainText(QStringLiteral("  \n\t "));
        QTest::mouseClick(sendButton(), Qt::LeftButton);
        QCOMPARE(boxes.beeps, 1);
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(comment()->hasFocus());
        QVERIFY(dialog->isVisible());
        QCOMPARE(server->requestCount(), 0u);
    }

    void an_invalid_address_is_refused_before_anything_is_sent()
    {
        open(hostOf(*server));
        QTest::keyClicks(comment(), QStringLiteral("fine tool"));
        // The first has no dot after the @, the second ends in a dot and the third has no @.
        for (const char* address : { "me@localhost", "me@example.", "me at example.org" }) {
            // Emptied each round, so that a size of 1 below means one box for this address.
            boxes.boxes.clear();
            email()->setText(QLatin1String(address));
            comment()->setFocus();
            QTest::mouseClick(sendButton(), Qt::LeftButton);
            QCOMPARE(boxes.boxes.size(), 1);
            QCOMPARE(boxes.boxes[0].caption, QStringLiteral("Failure"));
            QCOMPARE(boxes.boxes[0].text, QStringLiteral("Invalid e-mail address!"));
            QCOMPARE(boxes.boxes[0].icon, RecordingMessageBoxes::Icon::Error);
            QVERIFY(email()->hasFocus());
        }
        QCOMPARE(server->requestCount(), 0u);
        // A bad address is reported with a box, an empty comment with a beep; neither case uses
        // both.
        QCOMPARE(boxes.beeps, 0);
    }

    void the_form_carries_the_fields_in_order_and_closes_on_ok()
    {
        QTemporaryDir folder;
        // The server's certificate is accepted because CURL_CA_BUNDLE names the test authority's
        // file, which must be set before the dialog sends. The folder is declared first and so
        // destroyed last, after everything that relies on the files in it.
        TestCertificates certificates(folder.path().toStdString());
        ScopedTrustedRoots trust("CURL_CA_BUNDLE", certificates.caFile());
        FixtureHttpServer secure(certificates.serverTls());
        secure.route(
            "/php/feedback.php", [](auto&) { return FixtureResponse::withText("OK\r\n"); });
        open(hostOf(secure));

        QTest::mouseClick(like(), Qt::LeftButton);
        QTest::keyClicks(comment(), QStringLiteral("  fine tool"));
        QTest::keyClick(comment(), Qt::Key_Return);
        QTest::keyClicks(comment(), QStringLiteral("really"));
        QTest::keyClick(comment(), Qt::Key_Return); // trimmed away
        QTest::keyClicks(email(), QStringLiteral(" a.b+c-d@mail.example.org "));
        QTest::mouseClick(sendButton(), Qt::LeftButton);

        QCOMPARE(secure.requestCount(), 1u);
        RecordedRequest request = secure.lastRequest();
        QCOMPARE(request.path, std::string("/php/feedback.php"));
        QCOMPARE(request.header("Connection"), std::string("close"));
        // The rating text leads the feedback, followed by a lone carriage return (%0D) and the
        // trimmed comment, in which a typed line break becomes %0D%0A. The address is trimmed as
        // well, and its plus sign is sent as %2B, because a bare + stands for a space in form
        // encoding.
        QCOMPARE(request.body,
            std::string("cmd=feedback&appname=Kelpmar+-+Pollinet&version=1.0"
                        "&feedback=I+like+it%21%0Dfine+tool%0D%0Areally"
                        "&email=a.b%2Bc-d%40mail.example.org"));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].caption, QStringLiteral("Success"));
        QCOMPARE(boxes.boxes[0].text, SuccessText);
        QCOMPARE(boxes.boxes[0].icon, RecordingMessageBoxes::Icon::Information);
        // The busy cursor has to be gone before the box opens, or it would stay over the box while
        // the user reads it.
        QVERIFY(!boxes.boxes[0].busyCursorShown);
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(!dialog->isVisible());
    }

    void without_an_address_no_email_field_is_sent()
    {
        QTemporaryDir folder;
        TestCertificates certificates(folder.path().toStdString());
        ScopedTrustedRoots trust("CURL_CA_BUNDLE", certificates.caFile());
        FixtureHttpServer secure(certificates.serverTls());
        secure.route("/php/feedback.php", [](auto&) { return FixtureResponse::withText("OK"); });
        open(hostOf(secure));
        QTest::keyClicks(comment(), QStringLiteral("slow"));
        QTest::mouseClick(dislike(), Qt::LeftButton);
        // Blanks are trimmed to nothing, and then the email field is left out entirely instead of
        // being sent empty.
        QTest::keyClicks(email(), QStringLiteral("   "));
        QTest::mouseClick(sendButton(), Qt::LeftButton);
        QCOMPARE(secure.lastRequest().body,
            std::string("cmd=feedback&appname=Kelpmar+-+Pollinet&version=1.0"
                        "&feedback=I+dislike+it%21%0Dslow"));
    }

    void https_failing_then_http_answering_ok_succeeds_and_closes()
    {
        // The host serves plain HTTP only: the HTTPS attempt gets no handshake and gives up after
        // its 3 s connect time-out.
        open(hostOf(*server));
        QTest::mouseClick(like(), Qt::LeftButton);
        QTest::keyClicks(comment(), QStringLiteral("fine tool"));
        QTest::mouseClick(sendButton(), Qt::LeftButton);

        // The failed handshake does not count as a request, so the one recorded here is the plain
        // HTTP retry, with the same form fields as over HTTPS.
        QCOMPARE(server->requestCount(), 1u);
        QCOMPARE(server->lastRequest().method, std::string("POST"));
        QCOMPARE(server->lastRequest().body,
            std::string("cmd=feedback&appname=Kelpmar+-+Pollinet&version=1.0"
                        "&feedback=I+like+it%21%0Dfine+tool"));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].caption, QStringLiteral("Success"));
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(!dialog->isVisible());
    }

    void an_answer_in_lower_case_fails_and_keeps_what_was_typed()
    {
        QTemporaryDir folder;
        TestCertificates certificates(folder.path().toStdString());
        ScopedTrustedRoots trust("CURL_CA_BUNDLE", certificates.caFile());
        FixtureHttpServer secure(certificates.serverTls());
        // The comparison with OK is case-sensitive, so this answer is a failure even though the
        // request itself went through.
        secure.route("/php/feedback.php", [](auto&) { return FixtureResponse::withText("ok"); });
        open(hostOf(secure));
        QTest::mouseClick(like(), Qt::LeftButton);
        QTest::keyClicks(comment(), QStringLiteral("fine tool"));
        QTest::keyClicks(email(), QStringLiteral("me@mail.example"));
        QTest::mouseClick(sendButton(), Qt::LeftButton);

        QCOMPARE(secure.requestCount(), 1u);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].caption, QStringLiteral("Failure"));
        QCOMPARE(boxes.boxes[0].text, FailureText);
        QCOMPARE(boxes.boxes[0].icon, RecordingMessageBoxes::Icon::Error);
        QVERIFY(!boxes.boxes[0].busyCursorShown);
        // After a failure the dialog stays open with rating, comment and address untouched, so the
        // user can press Send again without retyping.
        QVERIFY(dialog->isVisible());
        QCOMPARE(comment()->toPlainText(), QStringLiteral("fine tool"));
        QCOMPARE(email()->text(), QStringLiteral("me@mail.example"));
        QVERIFY(like()->isChecked());
    }

    void no_answer_at_all_is_a_failure()
    {
        // Both the HTTPS and the HTTP attempt fail to connect here, yet the user sees a single
        // box.
        open(refusedHost());
        QTest::keyClicks(comment(), QStringLiteral("fine tool"));
        QTest::mouseClick(sendButton(), Qt::LeftButton);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes[0].text, FailureText);
        QVERIFY(dialog->isVisible());
    }

    void escape_closes_without_sending()
    {
        // Escape has to close the dialog from whichever widget holds the focus, including the two
        // text fields that take keys themselves. Each round opens a new dialog, which replaces the
        // previous one.
        for (const char* from : { "commentEdit", "emailEdit", "sendButton" }) {
            open(hostOf(*server));
            QTest::keyClicks(comment(), QStringLiteral("fine tool"));
            QWidget* focused = dialog->findChild<QWidget*>(QLatin1String(from));
            focused->setFocus();
            QTest::keyClick(focused, Qt::Key_Escape);
            QVERIFY2(!dialog->isVisible(), from);
            QCOMPARE(dialog->result(), int(QDialog::Rejected));
        }
        // The server is shared by the three rounds, so this covers them all.
        QCOMPARE(server->requestCount(), 0u);
    }

private:
    void open(const QString& host)
    {
        dialog = std::make_unique<FeedbackDialog>(Identity, host);
        // Set before anything can be sent: a real modal box would wait for a user and block the
        // test.
        dialog->setMessageBoxes(&boxes);
        dialog->show();
        // A widget reports hasFocus() only in the active window, so the focus checks rely on
        // waiting for activation here.
        QApplication::setActiveWindow(dialog.get());
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    }
    // These lookups go by object name and type and give null when nothing matches, so renaming a
    // widget in the dialog means changing its name here too. They need open() to have run.
    RatingButton* like() { return dialog->findChild<RatingButton*>("likeButton"); }
    RatingButton* dislike() { return dialog->findChild<RatingButton*>("dislikeButton"); }
    QPlainTextEdit* comment() { return dialog->findChild<QPlainTextEdit*>("commentEdit"); }
    QLineEdit* email() { return dialog->findChild<QLineEdit*>("emailEdit"); }
    QLineEdit* emailEdit() { return email(); }
    QPushButton* sendButton() { return dialog->findChild<QPushButton*>("sendButton"); }

    // The dialog keeps a pointer to this recorder. Members are destroyed in reverse order, so
    // declaring it before the dialog lets it outlive the dialog.
    RecordingMessageBoxes boxes;
    std::unique_ptr<FixtureHttpServer> server;
    std::unique_ptr<FeedbackDialog> dialog;
};

// The unnamed namespace keeps this constant local to its source file, so other test files can use
// the same name for theirs.
const bool Registered = pollinet::test::registerGuiTest<FeedbackDialogTest>("FeedbackDialog");

} // namespace

#include "FeedbackDialogTest.moc"

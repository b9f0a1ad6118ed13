/*
 * Builds a fixed-size form and posts what the user typed. The constructor works out the endpoints
 * from the host and connects the buttons; send then checks the input, turns it into fields and
 * waits for the service's answer. That answer alone decides the outcome: success closes the
 * dialog, while failure leaves it open with the text intact for another try.
 */
#include "gui/dialogs/FeedbackDialog.h"

#include "gui/desktop/MessageBoxes.h"
#include "gui/dialogs/RatingButton.h"
#include "gui/widgets/BusyCursor.h"
#include "gui/widgets/IconLibrary.h"
#include "gui/widgets/TextLengthLimit.h"

#include "core/common/Text.h"
#include "core/services/FeedbackSender.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pollinet::gui {

namespace {

std::string toUtf8(const QString& text)
{
    return text.toUtf8().toStdString();
}

} // namespace

// The widgets belong to the dialog and are deleted with it. The message boxes are only pointed to,
// so an object given to setMessageBoxes has to live as long as send can run.
FeedbackDialog::FeedbackDialog(
    const ProductIdentity& identity, const QString& feedbackHost, QWidget* parent)
    : QDialog(parent)
    , identity_(identity)
    , endpoints_(feedbackEndpoints(toUtf8(feedbackHost)))
    , boxes_(&MessageBoxes::desktop())
    , likeButton_(new RatingButton(
          IconLibrary::icon(QStringLiteral("like")), QStringLiteral("I like it!"), this))
    , dislikeButton_(new RatingButton(
          IconLibrary::icon(QStringLiteral("dislike")), QStringLiteral("I dislike it!"), this))
    , commentEdit_(new QPlainTextEdit(this))
    , emailEdit_(new QLineEdit(this))
    , sendButton_(
          new QPushButton(IconLibrary::icon(QStringLiteral("send")), QStringLiteral("Send"), this))
{
    setWindowTitle(identity.product + QStringLiteral(" feedback"));
    setModal(true);
    likeButton_->setObjectName(QStringLiteral("likeButton"));
    dislikeButton_->setObjectName(QStringLiteral("dislikeButton"));
    commentEdit_->setObjectName(QStringLiteral("commentEdit"));
    emailEdit_->setObjectName(QStringLiteral("emailEdit"));
    sendButton_->setObjectName(QStringLiteral("sendButton"));

    // At most one rating; clicking the chosen one again takes it back.
    connect(likeButton_, &QAbstractButton::toggled, this, [this](bool on) {
        // Unchecking the other button makes it emit toggled(false), which this test ignores.
        // Without the test each handler would undo the choice just made.
        if (on)
            dislikeButton_->setChecked(false);
    });
    connect(dislikeButton_, &QAbstractButton::toggled, this, [this](bool on) {
        if (on)
            likeButton_->setChecked(false);
    });

    auto* appreciationLabel
        = new QLabel(QStringLiteral("We would really appreciate your feedback."), this);
    auto* questionLabel = new QLabel(QStringLiteral("What did you like or dislike?"), this);
    QFont bold = questionLabel->font();
    bold.setBold(true);
    questionLabel->setFont(bold);
    questionLabel->setBuddy(commentEdit_);
    commentEdit_->setAccessibleName(questionLabel->text());
    commentEdit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the e-mail box instead of typing a tab into the comment.
    commentEdit_->setTabChangesFocus(true);
    limitTextLength(commentEdit_, MaxCommentLength);

    auto* emailLabel = new QLabel(QStringLiteral("Include my e-mail:"), this);
    emailLabel->setBuddy(emailEdit_);
    emailEdit_->setAccessibleName(emailLabel->text());
    emailEdit_->setMaxLength(MaxEmailLength);

    // Push buttons in a dialog are auto-default otherwise, and Enter in the e-mail box would then
    // send the feedback before the user meant to.
    sendButton_->setAutoDefault(false);
    connect(sendButton_, &QPushButton::clicked, this, &FeedbackDialog::send);

    auto* ratings = new QHBoxLayout;
    ratings->addWidget(likeButton_);
    ratings->addWidget(dislikeButton_);

    auto* emailRow = new QHBoxLayout;
    emailRow->addWidget(emailLabel);
    emailRow->addWidget(emailEdit_, 1);

    auto* sendRow = new QHBoxLayout;
    sendRow->addStretch();
    sendRow->addWidget(sendButton_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(ratings);
    layout->addSpacing(4);
    layout->addWidget(appreciationLabel);
    layout->addWidget(questionLabel);
    layout->addWidget(commentEdit_, 1);
    layout->addLayout(emailRow);
    layout->addLayout(sendRow);

    setTabOrder(likeButton_, dislikeButton_);
    setTabOrder(dislikeButton_, commentEdit_);
    setTabOrder(commentEdit_, emailEdit_);
    setTabOrder(emailEdit_, sendButton_);

    // A single border: not resizable, at a size that fits the desktop's fonts.
    setFixedSize(sizeHint().expandedTo(QSize(420, 400)));
    commentEdit_->setFocus();
}

void FeedbackDialog::send()
{
    QString comment = commentEdit_->toPlainText();
    // The editor separates lines with a single "\n", while the message carries "\r\n". Each break
    // grows by one character, so the text sent can be longer than what the editor holds.
    comment.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    std::string commentText(trimmed(toUtf8(comment)));
    // The test comes after trimming, so a comment of nothing but blanks is refused too, even when
    // a rating is chosen. The beep and the focus are the only hint the user gets.
    if (commentText.empty()) {
        commentEdit_->setFocus();
        boxes_->beep();
        return;
    }
    std::string email(trimmed(toUtf8(emailEdit_->text())));
    // The address is optional: an empty one skips the check and is passed on as empty.
    if (!email.empty() && !isValidEmail(email)) {
        emailEdit_->setFocus();
        boxes_->show(this, MessageBoxes::Icon::Error, QStringLiteral("Failure"),
            QStringLiteral("Invalid e-mail address!"));
        return;
    }
    // The rating and the comment are merged into one text. With neither button checked both flags
    // are false, so a comment can go out without a rating.
    std::vector<std::string> fields = feedbackFields(toUtf8(identity_.title),
        toUtf8(identity_.version),
        feedbackText(likeButton_->isChecked(), dislikeButton_->isChecked(), commentText), email);

    // Declared outside the block below, because the answer is still needed once the busy cursor is
    // gone.
    std::string answer;
    {
        // Lives only in this block, so that the busy cursor does not stay on while one of the
        // message boxes waits for the user.
        BusyCursor busy(Qt::BusyCursor);
        // Qt does not support exceptions that leave a slot, so all of them end here. The cleared
        // answer then takes the same path as a real reply.
        try {
            answer = sendFeedback(endpoints_, fields);
        } catch (...) {
            answer.clear(); // whatever went wrong, the user hears that it failed
        }
    }
    if (isFeedbackReceived(answer)) {
        boxes_->show(this, MessageBoxes::Icon::Information, QStringLiteral("Success"),
            QStringLiteral("Your feedback is received.") + QStringLiteral("\n\n")
                + QStringLiteral("Thank you!"));
        accept();
    } else {
        boxes_->show(this, MessageBoxes::Icon::Error, QStringLiteral("Failure"),
            QStringLiteral("Something went wrong. Your feedback could not be delivered.")
                + QStringLiteral("\n\n") + QStringLiteral("Please try again later."));
    }
}

} // namespace pollinet::gui

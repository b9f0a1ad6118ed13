#pragma once

#include "gui/desktop/ProductIdentity.h"

#include "core/services/FeedbackMessage.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace pollinet::gui {

class MessageBoxes;
class RatingButton;

// Lets the user rate the program, comment on it and leave an e-mail address, and posts that to
// the feedback service of the given host: HTTPS first, plain HTTP only when HTTPS fails. Modal;
// sending blocks the dialog (each attempt is bounded by 3 s time-outs).
class FeedbackDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxCommentLength = 10000;
    static constexpr int MaxEmailLength = 100;

    FeedbackDialog(
        const ProductIdentity& identity, const QString& feedbackHost, QWidget* parent = nullptr);

    void setMessageBoxes(MessageBoxes* boxes) { boxes_ = boxes; }

public slots:
    // Checks the comment and the address, posts, and closes the dialog once the service said "OK".
    void send();

private:
    ProductIdentity identity_;
    FeedbackEndpoints endpoints_;
    MessageBoxes* boxes_;
    RatingButton* likeButton_;
    RatingButton* dislikeButton_;
    QPlainTextEdit* commentEdit_;
    QLineEdit* emailEdit_;
    QPushButton* sendButton_;
};

} // namespace pollinet::gui

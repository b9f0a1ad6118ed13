#pragma once

#include <QHBoxLayout>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace pollinet::gui {

// An editor bar's row: each box after its label, which names it for assistive technology.
class EditorBarLayout : public QHBoxLayout {
public:
    explicit EditorBarLayout(QWidget* bar)
        : QHBoxLayout(bar)
    {
        setContentsMargins(2, 2, 2, 0);
        setSpacing(4);
    }

    // Adds "caption" and the box it labels; the box's accessible name is the caption's words.
    void addLabelled(const QString& caption, QWidget* box, int stretch = 0)
    {
        auto* label = new QLabel(caption, parentWidget());
        label->setBuddy(box);
        QString name = caption;
        name.remove(QLatin1Char('&')).remove(QLatin1Char(':'));
        if (box->accessibleName().isEmpty())
            box->setAccessibleName(name);
        addWidget(label);
        addWidget(box, stretch);
    }
};

} // namespace pollinet::gui

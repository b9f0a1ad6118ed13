/*
 * Shows how many items a shared UrlItemList holds. The tab keeps only a reference, so the list
 * must outlive it, and the label changes only when listChanged() is called.
 */
#include "gui/UrlListTab.h"

#include <QLabel>
#include <QLocale>
#include <QVBoxLayout>

namespace pollinet::gui {

UrlListTab::UrlListTab(UrlItemList& items, QWidget* parent)
    : QWidget(parent)
    , items_(items)
    , itemCountLabel_(new QLabel(this))
{
    itemCountLabel_->setObjectName(QStringLiteral("itemCountLabel"));
    itemCountLabel_->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(itemCountLabel_);
    listChanged();
}

void UrlListTab::listChanged()
{
    // Only 1 takes the singular, so an empty list reads "0 URL items".
    itemCountLabel_->setText(items_.size() == 1
            ? QStringLiteral("1 URL item")
            : QStringLiteral("%1 URL items").arg(QLocale().toString(qulonglong(items_.size()))));
}

void UrlListTab::setItemStatus(ItemId item, ItemStatus status)
{
    // A status leaves the count unchanged, so the label is not refreshed.
    items_.setStatusById(item, status);
}

} // namespace pollinet::gui

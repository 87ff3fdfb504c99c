#include "editor/ui/AspectStage.h"

namespace orvane::ui {

AspectStage::AspectStage(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AspectStage::setContent(QWidget* content) {
    delete content_;
    content_ = content;
    if (!content_) return;
    content_->setParent(this);
    content_->setGeometry(rect());
    content_->show();
}

void AspectStage::resizeEvent(QResizeEvent*) {
    if (content_) content_->setGeometry(rect());
}

}  // namespace orvane::ui

/*
 * Asks the layout for a 16:9 height capped by the limit, then fits the content into the size it is
 * given. New content, a new limit and a resize all go through placeContent.
 */
#include "editor/ui/AspectStage.h"

#include <algorithm>

namespace orvane::ui {

AspectStage::AspectStage(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void AspectStage::setContent(QWidget* content) {
    // The stage owns its content: the old widget is deleted, and null leaves the stage empty.
    delete content_;
    content_ = content;
    if (!content_) return;
    content_->setParent(this);
    placeContent();
    content_->show();
}

void AspectStage::setHeightLimit(int height) {
    height = std::max(0, height);
    if (height == heightLimit_) return;
    heightLimit_ = height;
    updateGeometry();
    placeContent();
}

int AspectStage::heightForWidth(int width) const { return std::min(width * 9 / 16, heightLimit_); }

void AspectStage::resizeEvent(QResizeEvent*) { placeContent(); }

void AspectStage::placeContent() {
    if (!content_) return;
    // At the full width the picture fills the stage exactly, as it always has.
    if (height() >= width() * 9 / 16) return content_->setGeometry(rect());
    // Rounded up so the width maps back to the height: 640 by 300 gives 4808 / 9 = 534, at x = 53.
    const int pictureWidth = std::min(width(), (height() * 16 + 8) / 9);
    content_->setGeometry((width() - pictureWidth) / 2, 0, pictureWidth, height());
}

}  // namespace orvane::ui

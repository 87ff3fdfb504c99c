/*
 * Watches a reply's download progress and aborts it past a byte limit, recording that in a flag
 * shared with the caller.
 */
#include "editor/platform/ReplyLimit.h"

#include <QNetworkReply>

namespace orvane::platform {

std::shared_ptr<const bool> abortWhenLargerThan(QNetworkReply& reply, qint64 maxBytes) {
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(&reply, &QNetworkReply::downloadProgress, &reply,
                     [reply = &reply, tooLarge, maxBytes](qint64 received, qint64) {
                         if (received <= maxBytes || *tooLarge) return;
                         *tooLarge = true;
                         // The flag is set first, because abort() emits finished, whose handlers
                         // may read it.
                         reply->abort();
                     });
    return tooLarge;
}

}  // namespace orvane::platform

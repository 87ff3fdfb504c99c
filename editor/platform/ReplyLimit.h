#pragma once

// A bound on the size of a network answer, so an endless or huge body is refused instead
// of being held in memory.

#include <QtGlobal>
#include <memory>

class QNetworkReply;

namespace orvane::platform {

// Aborts `reply` once more than `maxBytes` of its answer have arrived. The flag returned
// reads true from then on, telling that abort apart from other failures.
std::shared_ptr<const bool> abortWhenLargerThan(QNetworkReply& reply, qint64 maxBytes);

}  // namespace orvane::platform

#include "tools/atem-sim/SimSwitcher.h"

#include <algorithm>

#include "core/switcher/AtemIds.h"
#include "core/switcher/SourceAvailability.h"

namespace orvane::atemsim {

namespace {

// A client takes only the next packet in sequence, so resends go from the oldest
// unacknowledged packet onward, in order.
constexpr auto kResendAfter = std::chrono::milliseconds(60);
constexpr int kMaxHelloAnswers = 30;
constexpr auto kKeepAlive = std::chrono::milliseconds(500);
constexpr auto kSilence = std::chrono::milliseconds(5000);
constexpr int kCommandsPerDumpPacket = 8;

std::array<BoxParams, kBoxesPerSuperSource> startBoxes(int superSource) {
    std::array<BoxParams, kBoxesPerSuperSource> boxes;
    const int xs[4] = {-800, 800, -800, 800};
    const int ys[4] = {450, 450, -450, -450};
    for (int i = 0; i < 4; ++i) {
        boxes[static_cast<std::size_t>(i)] = {superSource, false, SuperSourceBox{i, true, i + 1, xs[i], ys[i], 500, 0, 0, 0, 0}};
    }
    return boxes;
}

// Media player 1 behind the boxes and a border that is off, as a switcher starts.
constexpr SuperSourceArt kStartArt{3010, 0, geometry::ArtOption::Background, true, 0, 0, false};
constexpr SuperSourceBorder kStartBorder{false, geometry::BorderBevel::None, 450, 0, 0, 0, 0, 0, 0, 0, 1000, 360, 25};

}  // namespace

SimSwitcher::SimSwitcher(SimConfig config) : config_(std::move(config)) {
    if (generation() == Generation::Before8) config_.superSources = 1;
    for (int i = 0; i < config_.superSources; ++i) {
        boxes_[i] = startBoxes(i);
        looks_[i] = Look{kStartArt, kStartBorder};
    }
    // Camera 1 on air and camera 2 ready on every M/E, as a switcher starts.
    mixEffects_.assign(static_cast<std::size_t>(std::clamp(config_.mixEffects, 1, kMaxMixEffects)), {1, 2});
    for (const InputProperties& input : inputList(config_.superSources)) sources_.push_back(input.id);
    Bytes ignored;
    noteTally(ignored);
}

Boxes SimSwitcher::boxes(int superSource) const {
    Boxes shown;
    const auto& held = boxes_.at(superSource);
    for (std::size_t i = 0; i < held.size(); ++i) shown[i] = shownBox(held[i]);
    return shown;
}

SuperSourceLook SimSwitcher::look(int superSource) const {
    const Look& held = looks_.at(superSource);
    return SuperSourceLook{held.art, held.border};
}

std::vector<InputProperties> SimSwitcher::inputList(int superSources) {
    std::vector<InputProperties> list{{0, "Black", "BLK"}};
    for (int i = 1; i <= 8; ++i) list.push_back({i, "Camera " + std::to_string(i), "CAM" + std::to_string(i)});
    list.push_back({1000, "Color Bars", "BARS"});
    list.push_back({2001, "Color 1", "COL1"});
    list.push_back({3010, "Media Player 1", "MP1"});
    list.push_back({superSourceInput(0), "SuperSource", "SSRC"});
    for (int i = 1; i < superSources; ++i) {
        list.push_back({superSourceInput(i), "SuperSource " + std::to_string(i + 1), "SSC" + std::to_string(i + 1)});
    }
    list.push_back({10010, "Program", "PGM"});
    list.push_back({10011, "Preview", "PVW"});
    for (InputProperties& input : list) input.availability = switcherAvailability(input.id);
    return list;
}

Bytes SimSwitcher::helloAnswer(const Session& s) const {
    const auto assigned = static_cast<std::uint8_t>((s.id & 0x7fff) >> 8);
    const auto low = static_cast<std::uint8_t>(s.id & 0xff);
    const Bytes payload = {0x02, 0, assigned, low, 0, 0, 0, 0};
    return makeDatagram(Header{kFlagHello, 0, s.helloId, 0, 0, 0}, payload);
}

void SimSwitcher::sendReliable(std::uint64_t peer, Session& s, const Bytes& body, TimePoint now,
                               std::vector<Outgoing>& out) {
    s.lastLocalId = nextId(s.lastLocalId);
    Bytes d = makeDatagram(Header{kFlagReliable, 0, s.id, 0, 0, s.lastLocalId}, body);
    out.push_back({peer, d});
    s.unacked.push_back({s.lastLocalId, std::move(d), now});
    s.lastKeepAlive = now;
}

void SimSwitcher::sendDump(std::uint64_t peer, Session& s, TimePoint now, std::vector<Outgoing>& out) {
    const Generation g = generation();
    std::vector<std::pair<std::string, Bytes>> commands;
    commands.emplace_back("_ver", encodeVersion(config_.version));
    commands.emplace_back("_pin", encodeProductName(config_.productName));
    commands.emplace_back("_top", encodeTopology(config_.version, config_.superSources, static_cast<int>(mixEffects_.size())));
    for (const auto& [id, boxes] : boxes_) commands.emplace_back("_SSC", encodeSuperSourceConfig(g, id, 4));
    for (const InputProperties& input : inputList(config_.superSources)) {
        commands.emplace_back("InPr", encodeInputProperties(input));
    }
    for (std::size_t me = 0; me < mixEffects_.size(); ++me) {
        const int index = static_cast<int>(me);
        commands.emplace_back("PrgI", encodeMixEffectSource({index, mixEffects_[me].program}));
        commands.emplace_back("PrvI", encodeMixEffectSource({index, mixEffects_[me].preview}));
    }
    commands.emplace_back("TlSr", encodeTallyBySource(tally_));
    for (const auto& [id, boxes] : boxes_) {
        for (const BoxParams& box : boxes) commands.emplace_back("SSBP", encodeBoxParams(g, box));
        const Look& look = looks_.at(id);
        commands.emplace_back("SSrc", encodeArtParams(g, id, look.art, look.border));
        if (g == Generation::From8) commands.emplace_back("SSBd", encodeBorderParams(id, look.border));
    }
    commands.emplace_back("InCm", Bytes{1, 0, 0, 0});
    // The version goes alone in the first packet: the box commands depend on it.
    Bytes body;
    appendCommand(body, commands[0].first, commands[0].second);
    sendReliable(peer, s, body, now, out);
    body.clear();
    int inBody = 0;
    for (std::size_t i = 1; i < commands.size(); ++i) {
        if (inBody == kCommandsPerDumpPacket || !appendCommand(body, commands[i].first, commands[i].second)) {
            sendReliable(peer, s, body, now, out);
            body.clear();
            inBody = 0;
            appendCommand(body, commands[i].first, commands[i].second);
        }
        ++inBody;
    }
    if (!body.empty()) sendReliable(peer, s, body, now, out);
}

void SimSwitcher::receive(std::uint64_t peer, std::span<const std::uint8_t> datagram, TimePoint now,
                          std::vector<Outgoing>& out) {
    const auto h = readHeader(datagram);
    if (!h) return;
    auto found = sessions_.find(peer);

    if (h->flags & kFlagHello) {
        if (datagram.size() < kHeaderSize + 1 || datagram[kHeaderSize] != 0x01) return;
        if (found == sessions_.end() || found->second.helloId != h->sessionId) {
            Session s;
            s.helloId = h->sessionId;
            s.id = static_cast<std::uint16_t>(0x8000 | nextAssigned_);
            nextAssigned_ = static_cast<std::uint16_t>(nextAssigned_ % 0x7ffe + 1);
            s.lastHeard = now;
            found = sessions_.insert_or_assign(peer, std::move(s)).first;
        }
        out.push_back({peer, helloAnswer(found->second)});
        found->second.lastHelloAnswer = now;
        return;
    }
    if (found == sessions_.end()) return;
    Session& s = found->second;
    if (!s.established) {
        // The ack of the hello answer, under the hello's id or the assigned one.
        if (!(h->flags & kFlagAck) || (h->sessionId != s.helloId && h->sessionId != s.id)) return;
        s.established = true;
        s.lastHeard = now;
        if (onSession) onSession(now);
        sendDump(peer, s, now, out);
        return;
    }
    if (h->sessionId != s.id) return;
    s.lastHeard = now;
    if (h->flags & kFlagAck) {
        while (!s.unacked.empty() && (s.unacked.front().id == h->ackId || idAfter(h->ackId, s.unacked.front().id))) {
            s.unacked.pop_front();
        }
    }
    if (!(h->flags & kFlagReliable)) return;
    const std::uint16_t id = static_cast<std::uint16_t>(h->packetId & kIdMask);
    if (id != nextId(s.lastRemoteId)) {
        if (!idAfter(id, s.lastRemoteId)) out.push_back({peer, makeDatagram(Header{kFlagAck, 0, s.id, s.lastRemoteId, 0, 0})});
        return;
    }
    s.lastRemoteId = id;
    out.push_back({peer, makeDatagram(Header{kFlagAck, 0, s.id, id, 0, 0})});
    takeCommands(datagram.subspan(kHeaderSize), id, now, out);
}

void SimSwitcher::takeCommands(std::span<const std::uint8_t> body, std::uint16_t packetId, TimePoint now,
                               std::vector<Outgoing>& out) {
    Bytes echo;
    int changes = 0;
    bool cuts = false;
    std::vector<int> looks;
    for (const CommandBlock& c : readCommands(body)) {
        if (c.name == "CPgI" || c.name == "CPvI") {
            // A client's cut is carried out as one made at the panel.
            const bool program = c.name == "CPgI";
            const auto input = decodeMixEffectSource(c.payload);
            if (!input || !cut(program, *input, echo)) continue;
            cuts = true;
            if (onCut) onCut(program, *input, now);
            continue;
        }
        if (c.name == "CSBP") {
            const auto change = decodeBoxChange(c.payload, generation());
            if (change && apply(*change, echo)) ++changes;
            continue;
        }
        std::optional<LookChange> change;
        if (c.name == "CSSc") change = decodeArtChange(c.payload, generation());
        else if (c.name == "CSBd" && generation() == Generation::From8) change = decodeBorderChange(c.payload);
        if (!change || !apply(*change, echo)) continue;
        ++changes;
        if (std::find(looks.begin(), looks.end(), change->superSource) == looks.end()) looks.push_back(change->superSource);
    }
    if (changes == 0 && !cuts) return;
    if (changes > 0 && onChanges) onChanges({now, packetId, changes, body.size() + kHeaderSize, std::move(looks)});
    noteTally(echo);
    report(echo, now, out);
}

bool SimSwitcher::apply(const BoxChange& change, Bytes& echo) {
    const auto ss = boxes_.find(change.superSource);
    if (ss == boxes_.end() || change.box.id < 0 || change.box.id >= kBoxesPerSuperSource) return false;
    BoxParams& box = ss->second[static_cast<std::size_t>(change.box.id)];
    box = applyChange(box, change);
    appendCommand(echo, "SSBP", encodeBoxParams(generation(), box));
    return true;
}

bool SimSwitcher::apply(const LookChange& change, Bytes& echo) {
    const auto found = looks_.find(change.superSource);
    if (found == looks_.end()) return false;
    Look& look = found->second;
    look.art = applyArtChange(look.art, change.artMask, change.art);
    look.border = applyBorderChange(look.border, change.borderMask, change.border);
    // Before 8.0 one report carries both; from 8.0 each part that changed is reported.
    if (generation() == Generation::Before8 || change.artMask) {
        appendCommand(echo, "SSrc", encodeArtParams(generation(), change.superSource, look.art, look.border));
    }
    if (generation() == Generation::From8 && change.borderMask) {
        appendCommand(echo, "SSBd", encodeBorderParams(change.superSource, look.border));
    }
    return true;
}

bool SimSwitcher::cut(bool program, const MixEffectSource& input, Bytes& echo) {
    if (input.mixEffect < 0 || input.mixEffect >= static_cast<int>(mixEffects_.size())) return false;
    if (std::find(sources_.begin(), sources_.end(), input.source) == sources_.end()) return false;
    MixEffectState& me = mixEffects_[static_cast<std::size_t>(input.mixEffect)];
    (program ? me.program : me.preview) = input.source;
    appendCommand(echo, program ? "PrgI" : "PrvI", encodeMixEffectSource(input));
    return true;
}

void SimSwitcher::noteTally(Bytes& echo) {
    std::map<int, Boxes> shown;
    for (const auto& [id, held] : boxes_) shown[id] = boxes(id);
    std::vector<SourceTally> tally = tallyBySource(sources_, mixEffects_, shown);
    if (tally == tally_) return;
    tally_ = std::move(tally);
    appendCommand(echo, "TlSr", encodeTallyBySource(tally_));
}

void SimSwitcher::report(const Bytes& echo, TimePoint now, std::vector<Outgoing>& out) {
    for (auto& [peer, s] : sessions_) {
        if (s.established) sendReliable(peer, s, echo, now, out);
    }
}

void SimSwitcher::panelChange(const BoxChange& change, TimePoint now, std::vector<Outgoing>& out) {
    Bytes echo;
    if (!apply(change, echo)) return;
    noteTally(echo);
    report(echo, now, out);
}

Result<void> SimSwitcher::panelLook(const LookChange& change, TimePoint now, std::vector<Outgoing>& out) {
    Bytes echo;
    if (!apply(change, echo)) {
        return Error{"no SuperSource " + std::to_string(change.superSource) + ": the switcher has SuperSources 0 to " +
                     std::to_string(config_.superSources - 1)};
    }
    report(echo, now, out);
    return {};
}

Result<void> SimSwitcher::panelCut(bool program, const MixEffectSource& input, TimePoint now,
                                   std::vector<Outgoing>& out) {
    const int count = static_cast<int>(mixEffects_.size());
    if (input.mixEffect < 0 || input.mixEffect >= count) {
        return Error{"no M/E " + std::to_string(input.mixEffect) + ": the switcher has M/Es 0 to " + std::to_string(count - 1)};
    }
    Bytes echo;
    if (!cut(program, input, echo)) return Error{"the switcher has no input " + std::to_string(input.source)};
    noteTally(echo);
    report(echo, now, out);
    return {};
}

void SimSwitcher::tick(TimePoint now, std::vector<Outgoing>& out) {
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        Session& s = it->second;
        // A client is gone when it has said nothing for a while.
        if (now - s.lastHeard > kSilence) {
            it = sessions_.erase(it);
            continue;
        }
        if (!s.unacked.empty() && now - s.unacked.front().sentAt >= kResendAfter) {
            for (Sent& sent : s.unacked) {
                sent.datagram[0] |= kFlagRetransmission;
                sent.sentAt = now;
                out.push_back({it->first, sent.datagram});
            }
        }
        if (!s.established && now - s.lastHelloAnswer >= kResendAfter) {
            // The client's ack of the answer may have been lost: answer again until it comes.
            if (++s.helloAnswers > kMaxHelloAnswers) {
                it = sessions_.erase(it);
                continue;
            }
            out.push_back({it->first, helloAnswer(s)});
            s.lastHelloAnswer = now;
        }
        if (s.established && now - s.lastKeepAlive >= kKeepAlive) sendReliable(it->first, s, Bytes{}, now, out);
        ++it;
    }
}

}  // namespace orvane::atemsim

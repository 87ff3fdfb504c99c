/*
 * Plays the switcher's side of the protocol on datagrams and times handed in by the caller, with
 * no socket or clock of its own. receive() takes a client's datagram, tick() does what time alone
 * brings (macro frames, resends, keepalives, dropped clients), and the panel methods act as an
 * operator would; what is to be sent is added to out. Changes follow one path: apply() or cut()
 * alters the held state and appends its new value to an echo, noteTally() adds the tally if it
 * moved, and report() sends the echo to the established clients. tick() has to be called steadily,
 * or lost packets are not sent again.
 */
#include "tools/atem-sim/SimSwitcher.h"

#include <algorithm>

#include "core/switcher/AtemIds.h"
#include "core/switcher/SourceAvailability.h"

namespace orvane::atemsim {

namespace {

// A client takes only the next packet in sequence, so resends go from the oldest
// unacknowledged packet onward, in order.
constexpr auto kResendAfter = std::chrono::milliseconds(60);
// Counts the repeats made by tick(). At 60 ms apart, a client that never acks is dropped after
// about 31 x 60 = 1860 ms, well before kSilence would do it.
constexpr int kMaxHelloAnswers = 30;
// Measured from the last reliable packet of whatever kind, so a busy session sends no empty ones.
constexpr auto kKeepAlive = std::chrono::milliseconds(500);
constexpr auto kSilence = std::chrono::milliseconds(5000);
// A packet may hold fewer: sendDump() also starts a new one when a command no longer fits.
constexpr int kCommandsPerDumpPacket = 8;

// One box in each quarter around the centre, with box i showing input i + 1, so the four boxes
// start on Camera 1 to Camera 4 of inputList().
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

// The largest macro the simulator takes; a switcher's own bound is not published.
constexpr std::size_t kMaxMacroBytes = std::size_t{1} << 20;

// What one frame of a running macro changes: each box's and each SuperSource's fields
// gathered into one change, so that each is reported once however many ops the frame has.
struct FrameChanges {
    // Keyed by SuperSource and box, so several ops on one box meet in one entry, and the boxes are
    // later applied in key order, not in the order of the ops.
    std::map<std::pair<int, int>, BoxChange> boxes;
    std::map<int, LookChange> looks;
};

// Gathers an op that changes a box, art or border; false for any other op.
bool gather(FrameChanges& f, const MacroOp& op) {
    using K = MacroOpKind;
    // Within a frame the last value of a field wins: BoxX 100 followed by BoxX 200 leaves x at 200
    // with its bit set once. Ops on different fields of a box add up in the mask.
    const int v = op.value;
    if (macroOpInfo(op.kind).group == MacroOpGroup::Box) {
        BoxChange& c = f.boxes[{op.superSource, op.index}];
        c.superSource = op.superSource;
        // The SuperSource and the index are the address of the change and have no mask bit. Their
        // range is not checked here; apply() turns down a box that does not exist.
        c.box.id = op.index;
        switch (op.kind) {
            case K::BoxEnabled: c.mask |= mask::kEnabled; c.box.enabled = v != 0; break;
            case K::BoxSource: c.mask |= mask::kSource; c.box.source = v; break;
            case K::BoxX: c.mask |= mask::kX; c.box.x = v; break;
            case K::BoxY: c.mask |= mask::kY; c.box.y = v; break;
            case K::BoxSize: c.mask |= mask::kSize; c.box.size = v; break;
            case K::BoxCropped: c.mask |= mask::kCropped; c.cropped = v != 0; break;
            case K::BoxCropTop: c.mask |= mask::kTop; c.box.cropTop = v; break;
            case K::BoxCropBottom: c.mask |= mask::kBottom; c.box.cropBottom = v; break;
            case K::BoxCropLeft: c.mask |= mask::kLeft; c.box.cropLeft = v; break;
            // The default takes what is left of the box group, which is the right crop. A new kind
            // in that group needs its own case above, or it would move the right edge.
            default: c.mask |= mask::kRight; c.box.cropRight = v; break;
        }
        return true;
    }
    // Cuts, waits and sleeps come out here, and playMacro() deals with them itself.
    if (macroOpInfo(op.kind).group != MacroOpGroup::Look) return false;
    LookChange& c = f.looks[op.superSource];
    c.superSource = op.superSource;
    // Art and border bits are kept in separate masks, so that apply() can tell which of the two
    // reports is due.
    const auto art = [&](std::uint8_t bit) { c.artMask = static_cast<std::uint8_t>(c.artMask | bit); };
    const auto border = [&](std::uint16_t bit) { c.borderMask = static_cast<std::uint16_t>(c.borderMask | bit); };
    using namespace lookMask;
    switch (op.kind) {
        case K::ArtKeySource: art(kKeySource); c.art.keySource = v; break;
        case K::ArtFillSource: art(kFillSource); c.art.fillSource = v; break;
        case K::ArtForeground: art(kOption); c.art.option = static_cast<geometry::ArtOption>(v); break;
        case K::ArtPreMultiplied: art(kPreMultiplied); c.art.preMultiplied = v != 0; break;
        case K::ArtClip: art(kClip); c.art.clip = v; break;
        case K::ArtGain: art(kGain); c.art.gain = v; break;
        case K::ArtInvertKey: art(kInvertKey); c.art.invertKey = v != 0; break;
        case K::BorderEnabled: border(kEnabled); c.border.enabled = v != 0; break;
        case K::BorderHue: border(kHue); c.border.hue = v; break;
        case K::BorderSaturation: border(kSaturation); c.border.saturation = v; break;
        case K::BorderLuma: border(kLuma); c.border.luma = v; break;
        case K::BorderBevel: border(kBevel); c.border.bevel = static_cast<geometry::BorderBevel>(v); break;
        case K::BorderOuterWidth: border(kOuterWidth); c.border.outerWidth = v; break;
        case K::BorderInnerWidth: border(kInnerWidth); c.border.innerWidth = v; break;
        case K::BorderOuterSoftness: border(kOuterSoftness); c.border.outerSoftness = v; break;
        case K::BorderInnerSoftness: border(kInnerSoftness); c.border.innerSoftness = v; break;
        case K::BorderBevelPosition: border(kBevelPosition); c.border.bevelPosition = v; break;
        case K::BorderBevelSoftness: border(kBevelSoftness); c.border.bevelSoftness = v; break;
        case K::LightDirection: border(kLightDirection); c.border.lightDirection = v; break;
        default: border(kLightAltitude); c.border.lightAltitude = v; break;
    }
    return true;
}

}  // namespace

// The initialisers read config_, not the parameter, which has been moved from by then; config_
// therefore has to be declared before macros_ and rate_. A negative slot count gives an empty
// pool, and a video mode without a known rate falls back to the default FrameRate.
SimSwitcher::SimSwitcher(SimConfig config)
    : config_(std::move(config)),
      macros_(static_cast<std::size_t>(std::max(config_.macroSlots, 0))),
      rate_(videoModeFrameRate(config_.videoMode).value_or(motion::FrameRate{})) {
    // Has to come before the loops below, since the boxes, the looks and the input list are all
    // sized by this count.
    if (generation() == Generation::Before8) config_.superSources = 1;
    for (int i = 0; i < config_.superSources; ++i) {
        boxes_[i] = startBoxes(i);
        looks_[i] = Look{kStartArt, kStartBorder};
    }
    // Camera 1 on air and camera 2 ready on every M/E, as a switcher starts.
    mixEffects_.assign(static_cast<std::size_t>(std::clamp(config_.mixEffects, 1, kMaxMixEffects)), {1, 2});
    // cut() accepts just these ids, so an input missing from inputList() cannot be put on an M/E.
    for (const InputProperties& input : inputList(config_.superSources)) sources_.push_back(input.id);
    // Fills tally_ so that the first dump has one to send. No client is there yet, so the command
    // it appends is thrown away.
    Bytes ignored;
    noteTally(ignored);
}

// Gives the boxes as shownBox() makes them from the held parameters, which is also what the tally
// is worked out from. An unknown SuperSource throws std::out_of_range from at(), as it does in
// look().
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
    list.push_back({3011, "Media Player 1 Key", "MP1K"});
    list.push_back({superSourceInput(0), "SuperSource", "SSRC"});
    // The first SuperSource has no number in its name, so the others count from 2: i = 1 gives
    // "SuperSource 2" and "SSC2".
    for (int i = 1; i < superSources; ++i) {
        list.push_back({superSourceInput(i), "SuperSource " + std::to_string(i + 1), "SSC" + std::to_string(i + 1)});
    }
    list.push_back({10010, "Program", "PGM"});
    list.push_back({10011, "Preview", "PVW"});
    // Done last and by id, so the entries above need not state it.
    for (InputProperties& input : list) input.availability = switcherAvailability(input.id);
    return list;
}

// The header still carries the id the client chose, as the client learns its assigned one from
// this payload. The top bit is masked off there: session 0x8123 is sent as 0x01, 0x23, while
// receive() later compares against the full 0x8123.
Bytes SimSwitcher::helloAnswer(const Session& s) const {
    const auto assigned = static_cast<std::uint8_t>((s.id & 0x7fff) >> 8);
    const auto low = static_cast<std::uint8_t>(s.id & 0xff);
    const Bytes payload = {0x02, 0, assigned, low, 0, 0, 0, 0};
    return makeDatagram(Header{kFlagHello, 0, s.helloId, 0, 0, 0}, payload);
}

void SimSwitcher::sendReliable(std::uint64_t peer, Session& s, const Bytes& body, TimePoint now,
                               std::vector<Outgoing>& out) {
    // Ids are per session and go up by one with each reliable packet, so the same report has a
    // different id for each client.
    s.lastLocalId = nextId(s.lastLocalId);
    Bytes d = makeDatagram(Header{kFlagReliable, 0, s.id, 0, 0, s.lastLocalId}, body);
    out.push_back({peer, d});
    // The copy is kept until receive() sees it acknowledged, and tick() sends it again until then.
    // It is moved only after out has its own copy.
    s.unacked.push_back({s.lastLocalId, std::move(d), now});
    s.lastKeepAlive = now;
}

// Gathers the whole state as commands first and packs them into reliable packets afterwards, so
// the packing need not know what a command holds. A client gets this once, on being established;
// later changes reach it through report().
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
    commands.emplace_back("_MAC", encodeMacroPoolSize(static_cast<int>(macros_.size())));
    commands.emplace_back("VidM", encodeVideoMode(config_.videoMode));
    for (std::size_t i = 0; i < macros_.size(); ++i) {
        const MacroSlot& m = macros_[i];
        // The third value marks a macro that is stored but could not be decoded into ops, so it
        // can be downloaded but not run.
        commands.emplace_back("MPrp", encodeMacroProperties({static_cast<int>(i), m.used, m.used && !m.ops, m.name, m.description}));
    }
    commands.emplace_back("MRPr", runStatus());
    commands.emplace_back("InCm", Bytes{1, 0, 0, 0});
    // The version goes alone in the first packet: the box commands depend on it.
    Bytes body;
    appendCommand(body, commands[0].first, commands[0].second);
    sendReliable(peer, s, body, now, out);
    body.clear();
    int inBody = 0;
    for (std::size_t i = 1; i < commands.size(); ++i) {
        // A packet is closed when it has its eight commands or when appendCommand() refuses the
        // next one, which then opens the new packet. Twenty small commands after the version go
        // out as 8, 8 and 4.
        if (inBody == kCommandsPerDumpPacket || !appendCommand(body, commands[i].first, commands[i].second)) {
            sendReliable(peer, s, body, now, out);
            body.clear();
            inBody = 0;
            appendCommand(body, commands[i].first, commands[i].second);
        }
        ++inBody;
    }
    // The last packet is sent here, since the loop sends one only when another command follows it.
    if (!body.empty()) sendReliable(peer, s, body, now, out);
}

// A peer passes through three stages: a hello makes a session, the ack of the answer establishes
// it, and from then on packets are taken in sequence. A datagram that does not fit the peer's
// stage is dropped without an answer.
void SimSwitcher::receive(std::uint64_t peer, std::span<const std::uint8_t> datagram, TimePoint now,
                          std::vector<Outgoing>& out) {
    const auto h = readHeader(datagram);
    if (!h) return;
    auto found = sessions_.find(peer);

    if (h->flags & kFlagHello) {
        // The size is tested first, so the payload byte is there to be read.
        if (datagram.size() < kHeaderSize + 1 || datagram[kHeaderSize] != 0x01) return;
        // A repeated hello with the same id gets the same answer again, so a lost answer costs
        // nothing. A new id means the client has started over: its old session is replaced,
        // together with its unacknowledged packets and its transfers.
        if (found == sessions_.end() || found->second.helloId != h->sessionId) {
            Session s;
            s.helloId = h->sessionId;
            s.id = static_cast<std::uint16_t>(0x8000 | nextAssigned_);
            // Runs from 1 to 0x7ffe and then round to 1, as 0x7ffe % 0x7ffe + 1 = 1, so it does
            // not come to 0.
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
        // From here on report() includes this client. What changed earlier is in the dump, which
        // is built from the state as it now stands.
        s.established = true;
        s.lastHeard = now;
        if (onSession) onSession(now);
        sendDump(peer, s, now, out);
        return;
    }
    if (h->sessionId != s.id) return;
    s.lastHeard = now;
    if (h->flags & kFlagAck) {
        // An ack covers its packet and those before it: with 5, 6 and 7 waiting, an ack of 6 drops
        // 5 and 6. Ids wrap, so idAfter() decides the order instead of a plain comparison.
        while (!s.unacked.empty() && (s.unacked.front().id == h->ackId || idAfter(h->ackId, s.unacked.front().id))) {
            s.unacked.pop_front();
        }
    }
    // A bare ack ends here, and it has already counted as a sign of life above.
    if (!(h->flags & kFlagReliable)) return;
    const std::uint16_t id = static_cast<std::uint16_t>(h->packetId & kIdMask);
    if (id != nextId(s.lastRemoteId)) {
        // With 10 as the last one taken, a repeat of 9 or 10 means that our ack was lost, so 10 is
        // acknowledged again without carrying the commands out twice. A 12 means that 11 is
        // missing; it is dropped unanswered, so the client has to send both again.
        if (!idAfter(id, s.lastRemoteId)) out.push_back({peer, makeDatagram(Header{kFlagAck, 0, s.id, s.lastRemoteId, 0, 0})});
        return;
    }
    s.lastRemoteId = id;
    out.push_back({peer, makeDatagram(Header{kFlagAck, 0, s.id, id, 0, 0})});
    const auto body = datagram.subspan(kHeaderSize);
    // The body is read twice. Macro and transfer commands go first and need the session, because
    // their answers go to this client alone; boxes, looks and cuts follow. In a packet with both
    // kinds, the macro commands therefore take effect first, wherever they stand.
    for (const CommandBlock& c : readCommands(body)) takeMacroCommand(peer, s, c, now, out);
    takeCommands(body, id, now, out);
}

void SimSwitcher::takeCommands(std::span<const std::uint8_t> body, std::uint16_t packetId, TimePoint now,
                               std::vector<Outgoing>& out) {
    // One echo gathers the results of the whole packet, so clients see its changes together in one
    // report with one tally.
    Bytes echo;
    int changes = 0;
    bool cuts = false;
    std::vector<int> looks;
    for (const CommandBlock& c : readCommands(body)) {
        if (c.name == "CPgI" || c.name == "CPvI") {
            // A client's cut is carried out as one made at the panel.
            const bool program = c.name == "CPgI";
            const auto input = decodeMixEffectSource(c.payload);
            // A cut to an M/E or input that does not exist is skipped, and the rest of the packet
            // still counts.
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
        // A SuperSource is listed once, however many art and border commands the packet has for
        // it.
        if (std::find(looks.begin(), looks.end(), change->superSource) == looks.end()) looks.push_back(change->superSource);
    }
    // If nothing was taken, no report goes out and the client has just the ack.
    if (changes == 0 && !cuts) return;
    // Cuts are left out of the count, having gone to onCut one by one. The size is that of the
    // whole datagram, header included.
    if (changes > 0 && onChanges) onChanges({now, packetId, changes, body.size() + kHeaderSize, std::move(looks)});
    noteTally(echo);
    report(echo, now, out);
}

// Changes the masked fields and appends the complete box as it now is, so a client that missed an
// earlier state still ends up right. On false neither the state nor the echo has been touched.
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

// Both checks come before the write, so a refused cut leaves the M/E and the echo as they were.
// Program and preview are set independently; putting an input on one does not move the other.
bool SimSwitcher::cut(bool program, const MixEffectSource& input, Bytes& echo) {
    if (input.mixEffect < 0 || input.mixEffect >= static_cast<int>(mixEffects_.size())) return false;
    if (std::find(sources_.begin(), sources_.end(), input.source) == sources_.end()) return false;
    MixEffectState& me = mixEffects_[static_cast<std::size_t>(input.mixEffect)];
    (program ? me.program : me.preview) = input.source;
    appendCommand(echo, program ? "PrgI" : "PrvI", encodeMixEffectSource(input));
    return true;
}

// Works the tally out afresh from the inputs, the M/Es and the shown boxes, and appends it only if
// it differs from the last one. It belongs after the last change of an echo and before report(),
// or clients would get a tally that lags behind.
void SimSwitcher::noteTally(Bytes& echo) {
    std::map<int, Boxes> shown;
    for (const auto& [id, held] : boxes_) shown[id] = boxes(id);
    std::vector<SourceTally> tally = tallyBySource(sources_, mixEffects_, shown);
    if (tally == tally_) return;
    tally_ = std::move(tally);
    appendCommand(echo, "TlSr", encodeTallyBySource(tally_));
}

// The client that asked for the change gets the report too, and learns from it what was really
// set. Sessions still in their handshake are passed over, since their dump is yet to come.
void SimSwitcher::report(const Bytes& echo, TimePoint now, std::vector<Outgoing>& out) {
    for (auto& [peer, s] : sessions_) {
        if (s.established) sendReliable(peer, s, echo, now, out);
    }
}

void SimSwitcher::panelChange(const BoxChange& change, TimePoint now, std::vector<Outgoing>& out) {
    Bytes echo;
    // A box that does not exist is ignored without a word, where panelLook() and panelCut() return
    // an error.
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
    // There is no noteTally() here, because the tally is worked out without the art or the border.
    report(echo, now, out);
    return {};
}

Result<void> SimSwitcher::panelCut(bool program, const MixEffectSource& input, TimePoint now,
                                   std::vector<Outgoing>& out) {
    const int count = static_cast<int>(mixEffects_.size());
    // cut() makes this check as well, but its false does not say why. With the M/E ruled out
    // first, a failure below can only mean the input.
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
    // Comes before the sessions are looked at, so a client about to be dropped is still sent this
    // frame.
    playMacro(now, out);
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        Session& s = it->second;
        // A client is gone when it has said nothing for a while.
        if (now - s.lastHeard > kSilence) {
            // erase() gives the next session, which is why the loop header has no increment.
            it = sessions_.erase(it);
            continue;
        }
        // The front is the oldest packet. Once it is due, the whole queue goes out again in order,
        // and with the times all set to now the next burst is at least 60 ms away.
        if (!s.unacked.empty() && now - s.unacked.front().sentAt >= kResendAfter) {
            for (Sent& sent : s.unacked) {
                // The flags are in the first byte. The stored copy is marked, so later resends
                // carry the flag as well.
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
        // An empty reliable packet asks for an ack, and that ack keeps a quiet but living client
        // from being taken as gone.
        if (s.established && now - s.lastKeepAlive >= kKeepAlive) sendReliable(it->first, s, Bytes{}, now, out);
        ++it;
    }
}

std::optional<int> SimSwitcher::runningMacro() const {
    if (!run_) return std::nullopt;
    return run_->slot;
}

Bytes SimSwitcher::runStatus() const {
    if (!run_) return encodeMacroRunStatus({});
    return encodeMacroRunStatus({true, run_->waiting, false, run_->slot});
}

// Goes to the established clients, not just the one that changed the slot. The slot must be within
// the pool; the callers have checked it.
void SimSwitcher::reportSlot(int slot, TimePoint now, std::vector<Outgoing>& out) {
    const MacroSlot& m = macros_[static_cast<std::size_t>(slot)];
    Bytes echo;
    appendCommand(echo, "MPrp", encodeMacroProperties({slot, m.used, m.used && !m.ops, m.name, m.description}));
    report(echo, now, out);
}

void SimSwitcher::sendTransferError(std::uint64_t peer, Session& s, int transferId, int code, TimePoint now,
                                    std::vector<Outgoing>& out) {
    Bytes body;
    appendCommand(body, "FTDE", encodeTransferError({transferId, code}));
    sendReliable(peer, s, body, now, out);
}

// True means that the error has been sent and the caller must not start the transfer. The code is
// copied first because a "once" refusal clears refusal_, and with it the code, before the error is
// built.
bool SimSwitcher::refused(std::uint64_t peer, Session& s, int transferId, TimePoint now, std::vector<Outgoing>& out) {
    if (refusal_.mode == TransferRefusal::Mode::Accept) return false;
    const int code = refusal_.code;
    if (refusal_.mode == TransferRefusal::Mode::Once) refusal_ = {};
    sendTransferError(peer, s, transferId, code, now, out);
    if (onTransferRefused) onTransferRefused(now, code);
    return true;
}

// A session has at most one upload and one download at a time. An upload runs FTSD, then rounds of
// FTCD answered by FTDa, with FTFD at some point, and ends in FTDC. A download runs FTSU, then
// FTDa answered by FTUA chunk by chunk, and ends in FTDC. Packets whose transfer id is not the
// current one are ignored, and so are other command names.
void SimSwitcher::takeMacroCommand(std::uint64_t peer, Session& s, const CommandBlock& c, TimePoint now,
                                   std::vector<Outgoing>& out) {
    const int slots = static_cast<int>(macros_.size());
    const auto inPool = [&](int slot) { return slot >= 0 && slot < slots; };
    if (c.name == "FTSD") {
        const auto start = decodeUploadStart(c.payload);
        if (!start) return;
        // A new start gives up the upload in progress, even if the new one is then refused.
        s.upload.reset();
        if (refused(peer, s, start->transferId, now, out)) return;
        if (!inPool(start->slot) || start->size == 0 || start->size > kMaxMacroBytes) {
            sendTransferError(peer, s, start->transferId, kTransferNotFound, now, out);
            return;
        }
        s.upload = Upload{start->transferId, start->slot, start->size, {}, std::nullopt, config_.chunksPerRound};
        Bytes body;
        appendCommand(body, "FTCD", encodeChunkRequest({start->transferId, config_.chunkSize, config_.chunksPerRound}));
        sendReliable(peer, s, body, now, out);
    } else if (c.name == "FTFD") {
        const auto description = decodeUploadDescription(c.payload);
        if (!description || !s.upload || s.upload->transferId != description->transferId) return;
        // The description may come before, between or after the data, so its arrival can be what
        // completes the upload.
        s.upload->description = *description;
        takeUploadData(peer, s, now, out);
    } else if (c.name == "FTDa") {
        const auto data = decodeTransferData(c.payload);
        if (!data || !s.upload || s.upload->transferId != data->transferId) return;
        Upload& u = *s.upload;
        // A body longer than a chunk, or past the size announced, spoils the transfer.
        if (u.chunksLeft == 0 || data->body.size() > std::size_t(config_.chunkSize) / 8 * 8 ||
            u.bytes.size() + data->body.size() > u.size) {
            // Sent before the reset, because u refers to the upload that the reset destroys.
            sendTransferError(peer, s, u.transferId, kTransferNotFound, now, out);
            s.upload.reset();
            return;
        }
        u.bytes.insert(u.bytes.end(), data->body.begin(), data->body.end());
        --u.chunksLeft;
        takeUploadData(peer, s, now, out);
    } else if (c.name == "FTAD") {
        const auto id = decodeTransferAbort(c.payload);
        if (id && s.upload && s.upload->transferId == *id) s.upload.reset();
        if (id && s.download && s.download->transferId == *id) s.download.reset();
    } else if (c.name == "FTSU") {
        const auto start = decodeDownloadStart(c.payload);
        if (!start) return;
        s.download.reset();
        if (refused(peer, s, start->transferId, now, out)) return;
        // It is enough that the slot is used: a macro that cannot be decoded is handed back byte
        // for byte.
        if (!inPool(start->slot) || !macros_[std::size_t(start->slot)].used) {
            sendTransferError(peer, s, start->transferId, kTransferNotFound, now, out);
            return;
        }
        // Stored macros are whole ops, so they always cut.
        auto chunks = macroChunks(macros_[std::size_t(start->slot)].bytes, config_.chunkSize);
        s.download = Download{start->transferId, std::move(chunks.value()), 0};
        Bytes body;
        appendCommand(body, "FTDa", encodeTransferData({start->transferId, s.download->chunks[0]}));
        sendReliable(peer, s, body, now, out);
    } else if (c.name == "FTUA") {
        const auto ack = decodeDataAck(c.payload);
        if (!ack || !s.download || s.download->transferId != ack->transferId) return;
        Download& d = *s.download;
        Bytes body;
        // next is the chunk last sent, and this ack is for it. With three chunks, the first two
        // acks bring chunks 1 and 2, and the third brings FTDC.
        if (++d.next < d.chunks.size()) {
            appendCommand(body, "FTDa", encodeTransferData({d.transferId, d.chunks[d.next]}));
        } else {
            appendCommand(body, "FTDC", encodeTransferDone(d.transferId));
            s.download.reset();
        }
        sendReliable(peer, s, body, now, out);
    } else if (c.name == "MAct") {
        const auto action = decodeMacroAction(c.payload);
        if (!action) return;
        switch (action->action) {
            case MacroAction::Run:
                // A client's run of an empty or undecodable macro is passed over in silence;
                // panelRunMacro() gives the reasons.
                if (inPool(action->index) && macros_[std::size_t(action->index)].ops) startMacro(action->index, now, out);
                break;
            case MacroAction::Stop:
                if (run_) endMacro(now, out);
                break;
            case MacroAction::Continue:
                if (run_ && run_->waiting) {
                    // The ops after the wait land in the frame the operator continued in.
                    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - run_->startedAt).count();
                    // Turns the time since the start into a frame number: at 25 frames a second,
                    // continuing after 2 s gives frame 50. Rounding down picks a frame that has
                    // already begun, so playMacro() below plays it at once, and max() keeps the
                    // count from going back.
                    run_->frame = std::max(run_->frame, static_cast<std::int64_t>(
                        static_cast<long double>(elapsed) * rate_.numerator / rate_.denominator / 1e9L));
                    // Has to be cleared before the status is encoded and before playMacro(), which
                    // does nothing while the macro waits.
                    run_->waiting = false;
                    Bytes echo;
                    appendCommand(echo, "MRPr", runStatus());
                    report(echo, now, out);
                    playMacro(now, out);
                }
                break;
            case MacroAction::Delete:
                if (!inPool(action->index) || !macros_[std::size_t(action->index)].used) break;
                // A running macro is ended before its slot is cleared, since playMacro() reads the
                // ops straight from the slot.
                if (run_ && run_->slot == action->index) endMacro(now, out);
                macros_[std::size_t(action->index)] = {};
                reportSlot(action->index, now, out);
                break;
        }
    } else if (c.name == "CMPr") {
        const auto change = decodeMacroPropertiesChange(c.payload);
        if (!change || !inPool(change->index) || !macros_[std::size_t(change->index)].used) return;
        MacroSlot& m = macros_[std::size_t(change->index)];
        // A name or description that is too long is cut to the bytes the pool holds, and the one
        // whose bit is not set stays.
        if (change->mask & kMacroNameMask) m.name = change->name.substr(0, kMacroNameBytes);
        if (change->mask & kMacroDescriptionMask) m.description = change->description.substr(0, kMacroDescriptionBytes);
        reportSlot(change->index, now, out);
    }
}

// Called after each chunk and after the description, with s.upload set. It asks for more data,
// waits or finishes, whichever the upload's state calls for, so the order in which the parts
// arrive does not matter.
void SimSwitcher::takeUploadData(std::uint64_t peer, Session& s, TimePoint now, std::vector<Outgoing>& out) {
    Upload& u = *s.upload;
    Bytes body;
    if (u.bytes.size() < u.size) {
        // Once the round asked for is in, the next is asked for.
        if (u.chunksLeft > 0) return;
        // With 2 chunks a round, the second chunk brings the count to 0 and the next FTCD asks for
        // 2 more, until the announced size is reached.
        u.chunksLeft = config_.chunksPerRound;
        appendCommand(body, "FTCD", encodeChunkRequest({u.transferId, config_.chunkSize, config_.chunksPerRound}));
        sendReliable(peer, s, body, now, out);
        return;
    }
    if (!u.description) return;
    // Moved out before the reset, because u is a reference into the optional being emptied.
    const Upload done = std::move(u);
    s.upload.reset();
    // Data that does not cut into chunks of whole ops is refused before the slot is touched, so
    // the old macro survives. The download branch relies on this when it takes the chunks without
    // a check.
    if (!macroChunks(done.bytes, config_.chunkSize)) {
        sendTransferError(peer, s, done.transferId, kTransferNotFound, now, out);
        return;
    }
    // Ends a run of the macro being replaced, as its position would point into ops that are gone.
    if (run_ && run_->slot == done.slot) endMacro(now, out);
    MacroSlot& m = macros_[std::size_t(done.slot)];
    m.used = true;
    m.name = done.description->name;
    m.description = done.description->description;
    m.bytes = done.bytes;
    const auto ops = decodeMacro(generation(), m.bytes);
    // Bytes that do not decode are stored all the same, with no ops: the macro can be read back
    // but not started.
    m.ops = ops ? std::optional<MacroOps>(ops.value()) : std::nullopt;
    // The uploader is told that its transfer is done before the slot's new properties go out to
    // the clients.
    appendCommand(body, "FTDC", encodeTransferDone(done.transferId));
    sendReliable(peer, s, body, now, out);
    if (onMacroStored) onMacroStored(now, done.slot, m.bytes.size());
    reportSlot(done.slot, now, out);
}

Result<void> SimSwitcher::panelRunMacro(int slot, TimePoint now, std::vector<Outgoing>& out) {
    const int slots = static_cast<int>(macros_.size());
    if (slot < 0 || slot >= slots) {
        return Error{"no macro " + std::to_string(slot) + ": the pool has slots 0 to " + std::to_string(slots - 1)};
    }
    const MacroSlot& m = macros_[static_cast<std::size_t>(slot)];
    if (!m.used) return Error{"macro " + std::to_string(slot) + " is empty"};
    if (!m.ops) return Error{"macro " + std::to_string(slot) + " holds ops this switcher cannot run"};
    startMacro(slot, now, out);
    return {};
}

void SimSwitcher::panelStopMacro(TimePoint now, std::vector<Outgoing>& out) {
    if (run_) endMacro(now, out);
}

void SimSwitcher::startMacro(int slot, TimePoint now, std::vector<Outgoing>& out) {
    // A macro started while another runs takes its place.
    if (run_) endMacro(now, out);
    // The start is now, so frame 0 is due at once and the playMacro() below plays it without
    // waiting for a tick.
    run_ = Run{slot, 0, 0, now, false};
    if (onMacro) onMacro({MacroFrame::Kind::Started, now, slot, 0, {}});
    Bytes echo;
    appendCommand(echo, "MRPr", runStatus());
    report(echo, now, out);
    playMacro(now, out);
}

void SimSwitcher::endMacro(TimePoint now, std::vector<Outgoing>& out) {
    // Needs a running macro. The copy keeps the slot and frame for onMacro, while run_ is emptied
    // first so that the status reported below says nothing runs.
    const Run ended = *run_;
    run_.reset();
    if (onMacro) onMacro({MacroFrame::Kind::Ended, now, ended.slot, ended.frame, {}});
    Bytes echo;
    appendCommand(echo, "MRPr", runStatus());
    report(echo, now, out);
}

TimePoint SimSwitcher::frameTime(const Run& run, std::int64_t frame) const {
    // Multiplied out from the start instead of adding up frame lengths, so rounding does not build
    // up. At 30000/1001 frames a second, frame 30 falls at 1.001 s.
    const auto ns = static_cast<std::int64_t>(static_cast<long double>(frame) * rate_.denominator * 1e9L / rate_.numerator);
    return run.startedAt + std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(ns));
}

void SimSwitcher::playMacro(TimePoint now, std::vector<Outgoing>& out) {
    // Frames count on from the start, not from when the clock was looked at, so a late look
    // plays the frames it missed one after another, each as its own report.
    while (run_ && !run_->waiting && frameTime(*run_, run_->frame) <= now) {
        // The ops are there for as long as a run lasts: a run starts only on a slot that has them,
        // and deleting or replacing the macro ends the run first.
        const MacroOps& ops = *macros_[static_cast<std::size_t>(run_->slot)].ops;
        // It ends in the frame of its last op, or once its last sleep is over.
        if (run_->next >= ops.size()) {
            endMacro(now, out);
            break;
        }
        FrameChanges changes;
        Bytes echo;
        // Kept because a sleep below moves run_->frame on, while the changes belong to the frame
        // they were made in.
        const std::int64_t frame = run_->frame;
        // Takes ops up to the next sleep or wait, all of them in one frame. For BoxX, sleep 10,
        // BoxX, the first lands in frame 0 and the second in frame 10, where the macro also ends.
        for (; run_->next < ops.size(); ++run_->next) {
            const MacroOp& op = ops[run_->next];
            if (gather(changes, op)) continue;
            if (op.kind == MacroOpKind::ProgramInput || op.kind == MacroOpKind::PreviewInput) {
                cut(op.kind == MacroOpKind::ProgramInput, {op.index, op.value}, echo);
            } else if (op.kind == MacroOpKind::UserWait) {
                run_->waiting = true;
                appendCommand(echo, "MRPr", runStatus());
                // The break skips the loop's own increment, so the op is stepped over here;
                // otherwise the macro would stop at the same wait again after being continued.
                ++run_->next;
                break;
            } else if (op.value > 0) {  // a sleep
                run_->frame += op.value;
                ++run_->next;
                break;
            }
        }
        std::vector<int> looks;
        // The gathered changes come after the frame's cuts, wherever they stood among the ops. One
        // for a box or SuperSource that the switcher lacks is skipped, and the macro plays on.
        for (const auto& [key, change] : changes.boxes) apply(change, echo);
        for (const auto& [superSource, change] : changes.looks) {
            if (apply(change, echo)) looks.push_back(superSource);
        }
        // A frame that did nothing but sleep leaves the echo empty, and neither the clients nor
        // onMacro hear of it.
        if (!echo.empty()) {
            noteTally(echo);
            report(echo, now, out);
            if (onMacro) onMacro({MacroFrame::Kind::Frame, now, run_->slot, frame, std::move(looks)});
        }
    }
}

}  // namespace orvane::atemsim

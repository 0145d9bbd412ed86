/*
 * Writes the state of the running program as one JSON text, built by appending to a string.
 * document() puts the sections together, and appendNode() walks the scene tree depth first, each
 * node writing its own fields before its children. Strings go through DumpWriter::quote, and
 * fractional numbers through DumpWriter::number. Commas are written by hand, so each list carries
 * a flag for its first element.
 */
#include "engine/script/SceneDump.h"

#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/core/Director.h"
#include "engine/core/DumpWriter.h"
#include "engine/core/FrameRenderer.h"
#include "engine/platform/KeyValueStore.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

std::string valueJson(const Value& v) {
    switch (v.getType()) {
        case Value::Type::Boolean: return v.asBool() ? "true" : "false";
        case Value::Type::Integer: return std::to_string(v.asInt64());
        case Value::Type::Real: return DumpWriter::number(v.asDouble());
        // Any other type is written as a quoted string, whatever asString() makes of it.
        default: return DumpWriter::quote(v.asString());
    }
}

void appendNode(std::string& out, const Node* n) {
    // A node's position is in its parent's coordinates, so the parent converts it; a node without
    // a parent has nothing to convert by and its position is used as it is.
    Vec2 world = n->getParent() ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
    out += "{\"type\":" + DumpWriter::quote(n->getTypeName());
    out += ",\"x\":" + DumpWriter::number(world.x);
    out += ",\"y\":" + DumpWriter::number(world.y);
    out += ",\"w\":" + DumpWriter::number(n->getContentSize().width);
    out += ",\"h\":" + DumpWriter::number(n->getContentSize().height);
    out += std::string(",\"visible\":") + (n->isVisible() ? "true" : "false");
    out += ",\"opacity\":" + std::to_string(n->getOpacity());
    out += ",\"tag\":" + std::to_string(n->getTag());
    out += ",\"z\":" + std::to_string(n->getLocalZOrder());
    const Rect box = n->getWorldBoundingBox();
    out += ",\"box\":[" + DumpWriter::number(box.getMinX()) + "," + DumpWriter::number(box.getMinY()) + "," +
           DumpWriter::number(box.getMaxX()) + "," + DumpWriter::number(box.getMaxY()) + "]";
    DumpWriter extra;
    n->addDumpFields(extra);
    // The name is quoted here but the value is appended as it stands, so addDumpFields() must
    // leave values that are already valid JSON.
    for (const auto& f : extra.fields()) out += "," + DumpWriter::quote(f.first) + ":" + f.second;
    out += ",\"children\":[";
    bool first = true;
    for (const Node* child : n->getChildren()) {
        if (!first) out += ",";
        first = false;
        appendNode(out, child);
    }
    out += "]}";
}

// The figures of the last drawn frame, and how many frames were drawn since start.
std::string frameJson(const Director* d) {
    const FrameRenderer::Stats s = FrameRenderer::lastFrameStats();
    // The CPU time is multiplied by 1000 to be given in milliseconds: 0.004 becomes 4.
    return "{\"drawCalls\":" + std::to_string(s.drawCalls) + ",\"glCalls\":" + std::to_string(s.glCalls) +
           ",\"vertices\":" + std::to_string(s.vertices) +
           ",\"cpuMs\":" + DumpWriter::number(d->getLastDrawnFrameCpu() * 1000.0) +
           ",\"framesDrawn\":" + std::to_string(d->getFramesDrawn()) + "}";
}

}  // namespace

// Null gives an empty string, which is not valid JSON as a value; document() therefore tests for a
// scene itself and writes null.
std::string SceneDump::node(const Node* n) {
    std::string out;
    if (n) appendNode(out, n);
    return out;
}

std::string SceneDump::document(unsigned soundReader) {
    Director* d = Director::getInstance();
    std::string out = "{\"window\":{\"width\":" + DumpWriter::number(d->getWinSize().width) +
                      ",\"height\":" + DumpWriter::number(d->getWinSize().height) + "}";
    out += ",\"time\":" + DumpWriter::number(Clock::frameTime());
    out += ",\"frame\":" + frameJson(d);
    out += ",\"scene\":" + (d->getRunningScene() ? node(d->getRunningScene()) : std::string("null"));
    out += ",\"store\":{";
    bool first = true;
    for (const auto& kv : KeyValueStore::getInstance()->flushedValues()) {
        if (!first) out += ",";
        first = false;
        out += DumpWriter::quote(kv.first) + ":" + valueJson(kv.second);
    }
    out += "},\"sounds\":[";
    // The flag was used up by the store's entries and must be set again, or the first sound would
    // follow a stray comma.
    first = true;
    for (const auto& s : AudioEngine::getInstance()->takePlayed(soundReader)) {
        if (!first) out += ",";
        first = false;
        out += DumpWriter::quote(s);
    }
    out += "]}\n";
    return out;
}

}  // namespace engine

/*
 * Turns the text of one push message into a PushMessage, or into a list of errors. The text is
 * parsed as YAML, then each level is checked to be a map with known keys before its values are
 * read. Most faults do not stop the reading, so one pass can report several. Success is judged by
 * whether the error list grew.
 */
#include "engine/services/PushMessageFile.h"

#include "engine/loading/YamlFile.h"

namespace {
// Goes on after an unknown key, so each one in the map is reported.
bool onlyKeys(YamlReader& r, const YAML::Node& map, std::initializer_list<const char*> keys,
              const std::string& where) {
  bool ok = true;
  for (const auto& kv : map) {
    bool known = false;
    for (const char* k : keys) known = known || kv.first.Scalar() == k;
    if (!known) {
      r.error(kv.first, "unknown key '" + kv.first.Scalar() + "' in " + where);
      ok = false;
    }
  }
  return ok;
}

bool isMap(YamlReader& r, const YAML::Node& n, const std::string& what) {
  if (n.IsMap()) return true;
  r.error(n, what + " is a map");
  return false;
}
}  // namespace

bool parsePushMessage(const std::string& source, const std::string& text, PushMessage& out,
                      LoadErrors& errors) {
  if (text.size() >= kMaxPushMessageBytes) {
    // The zeros stand where a line and column would: the text has not been parsed yet.
    errors.push_back({source, 0, 0,
                      "message of " + std::to_string(text.size()) + " bytes refused (" +
                          std::to_string(kMaxPushMessageBytes) + " at most, less one)"});
    return false;
  }
  YAML::Node parsed;
  if (!parseYamlText(source, text, parsed, errors)) return false;
  // Read through a const node: a lookup of a missing key must not add it.
  const YAML::Node& root = parsed;
  // The caller's list may already hold errors. With three on entry, the message is good if there
  // are still three at the end.
  const size_t before = errors.size();
  YamlReader r(source, errors);
  PushMessage m;
  guardYaml(source, root, errors, [&] {
    // Returning from the lambda only ends the reading; the error count below decides the result.
    if (!isMap(r, root, "a message") ||
        !onlyKeys(r, root, {"notification", "from", "link", "data"}, "a message"))
      return;
    // A key written without a value still counts as present, so a bare 'notification:' is refused
    // as not a map.
    if (const YAML::Node n = root["notification"]) {
      if (isMap(r, n, "'notification'") &&
          onlyKeys(r, n, {"title", "body", "android"}, "'notification'")) {
        PushNotification note;
        if (n["title"]) r.readText(n["title"], "title", note.title);
        if (n["body"]) r.readText(n["body"], "body", note.body);
        if (const YAML::Node a = n["android"]) {
          if (isMap(r, a, "'android'") && onlyKeys(r, a, {"channel_id"}, "'android'")) {
            AndroidNotificationParams p;
            if (a["channel_id"]) r.readText(a["channel_id"], "channel_id", p.channelId);
            note.android = p;
          }
        }
        m.notification = note;
      }
    }
    if (root["from"]) r.readText(root["from"], "from", m.from);
    if (const YAML::Node l = root["link"]) {
      std::string link;
      if (r.readText(l, "link", link)) m.link = link;
    }
    if (const YAML::Node d = root["data"]) {
      if (isMap(r, d, "'data'"))
        for (const auto& kv : d) {
          std::string value;
          if (r.readText(kv.second, "data '" + kv.first.Scalar() + "'", value))
            m.data.emplace_back(kv.first.Scalar(), value);
        }
    }
  });
  if (errors.size() > before) return false;
  // Assigned only here, so a refused message leaves out as it was.
  out = std::move(m);
  return true;
}

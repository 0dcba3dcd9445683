#pragma once
// A push message as text: the YAML of an inbox file or the JSON (or YAML) payload of an MQTT
// message, one shape for both:
//   notification: {title: "...", body: "...", android: {channel_id: "..."}}   # optional
//   from: "sender id"                                                         # optional
//   link: "https://..."                                                       # optional
//   data: {key: value, ...}                                                   # optional, in order
// Every value is text as written; nothing in a message is opened, run or used as a path.
#include <cstddef>
#include <string>

#include "engine/loading/LoadError.h"
#include "platform/push.h"

// Larger payloads are refused unread.
constexpr size_t kMaxPushMessageBytes = size_t{1} << 20;

// False with FILE:LINE:COLUMN errors (`source` names the file or topic in them).
bool parsePushMessage(const std::string& source, const std::string& text, PushMessage& out,
                      LoadErrors& errors);

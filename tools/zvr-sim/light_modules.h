#pragma once

#include "bus/telegram.h"
#include "virtual_module.h"

namespace zvr::sim {

// The virtual light modules (module_types.h names them in its table of types).
//
// Dimmer (GLO2P): a level 0..100. Set 100, Reset 0, Toggle 0 when lit and 100 when dark; the
// direct level (P, 0xE0) then (A, 0x60 + G) ("Stuur"); the dimming button (A, 0x80 + G) dims one
// step of 10, up and down in turn (the release (220, 0x80 + G) ends the step: nothing more).
//
// Light controller (CQW): red, green, blue, white 0..255 and a loop state. Direct (v, 0xEB..0xEE)
// and fade (v, 0xE1..0xE4) telegrams, each taken by the (A, 0x60 + G) that follows, set one
// channel (a fade ends at its value); (n, 0xE5) then (A, 0x60 + G) sets the loop state n (0 stops
// it). Set takes the colour of slots 2 (red, green) and 3 (blue, white), Reset turns every
// channel to 0 and stops the loop, Toggle does the one or the other. The colour request (3,
// 0xE0), (A, 0xD0 + G) is answered (r, 0x71), (g, 0x72), (b, 0x73), (w, 0x74), (A, 0xB0 + G).
//
// Moods (221..228, 0x80 + G) reach every dimmer and controller of group G: a controller takes
// mood k from its slots 16 + 2 (k - 1) (red, green) and the slot after it (blue, white) and stops
// its loop; a dimmer takes the level recorded for the mood, or, right after (229, 0x80 + G),
// records its present level as that mood.

bus::Sequence actDimmer(VirtualModule& module, const Request& request);
bus::Sequence actController(VirtualModule& module, const Request& request);
bus::Sequence answerController(const VirtualModule& module, const Request& request);
// A mood telegram of the module's group; true when the module's light changed.
bool moodDimmer(VirtualModule& module, bus::Telegram telegram);
bool moodController(VirtualModule& module, bus::Telegram telegram);

// The mood telegrams: function Dimmer with 220..229 as data.
bool isMoodTelegram(bus::Telegram telegram);

} // namespace zvr::sim

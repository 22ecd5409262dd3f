/*
 * Sounds a falling pair of tones through the platform's Tone.
 */
#include "runtime/error_tones.h"

#include "platform/platform.h"

void ErrorTones() {
  Tone(1800, 75);
  Tone(1400, 75);
}

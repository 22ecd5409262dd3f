#pragma once
// The tones of an error path: 1800 Hz then 1400 Hz, 75 ms each, on the local speaker.
void ErrorTones();

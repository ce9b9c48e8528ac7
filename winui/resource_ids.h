#pragma once

// The resources velmora.exe carries (winapp/velmora.rc) and the windows load
// from the program's own module. Plain numbers: the resource compiler reads
// this header too.
#define VELMORA_ICON_RESOURCE 1         // the program icon: window, tray, warning window
#define VELMORA_ANIMATION_RESOURCE 101  // the hourglass, an animated GIF (RCDATA)

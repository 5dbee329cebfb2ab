#pragma once

#include "platform/gfx/Size.h"

#include <cairo.h>
#include <cstddef>

namespace zx {

// Every frame makes and releases pictures as large as the screen (drawn
// content, kept parts, groups of faded layers). By default the allocator
// hands such blocks back to the system when they are freed, and the next
// frame faults every page of them in again, zeroed: a frame then costs
// several times its drawing, more so on a busy machine. After this call
// (any thread; the first call decides) blocks up to 32 MB come from the heap
// and up to 128 MB of freed heap is kept for the next frame. The first call
// on the main thread also lays 96 MB of its heap out on large pages, each
// faulted in at once for 2 MB, so that the other pictures of the first
// frames (and the rest of what the heap holds) cost a fault per 2 MB rather
// than per 4 kB. A later call (every new picture makes one), at most once a
// second, lets a worker fault in the next large pages beyond where the
// heap's use ends, so that the thread drawing the frames seldom waits for the
// kernel to clear one; nothing looks at the heap between pictures.
void keepFreedPictureMemory();

// An ARGB32 image surface for a picture kept between frames, whose pixels
// are whatever its memory last held: the caller paints it whole with
// CAIRO_OPERATOR_SOURCE before reading it. The pixels come from large blocks
// the kernel may back with huge pages, so that a picture made in memory never
// touched before costs a fault per 2 MB instead of one per 4 KB page (on a
// virtual machine, several milliseconds a megabyte); memory a released
// picture held is handed to the next. A worker thread faults in a block
// ahead of the one in use, so that the thread making pictures seldom waits
// for the kernel to clear memory. Any thread; nullptr when width or height
// is not positive or no memory is left.
cairo_surface_t* createPictureSurface(int width, int height);

// The same for a picture every pixel of which is opaque (a copy of the
// screen, say): an RGB24 surface over such memory, whose pixels are
// whatever the memory last held. Copying a screen into memory never touched
// before faults in every page of it on the frame that copies.
cairo_surface_t* createOpaquePictureSurface(int width, int height);

// The same pixels seen as an opaque picture (RGB24) when every one of them is
// opaque (a background, a photograph, a screen): cairo then copies it where it
// is painted instead of blending each pixel. The opaque picture shares the
// memory and holds the picture it was made from; nullptr when any pixel lets
// something through, or the picture is not an ARGB32 image.
cairo_surface_t* opaqueViewOf(cairo_surface_t* picture);

// What the program shows decides how much memory its pictures keep at hand:
// the largest window it draws, in points at its pixels per point. Sizes the
// large-page heap (none for a small window), the chunks pictures share, the
// free chunks and freed heap kept for the next pictures, each a few times the
// window's pixels; a desktop panel then holds a fraction of what a screen
// does. For the program's start, before its first picture: later, only the
// chunks and what is kept follow it. Without it, the sizes above (for a full
// screen of a large display).
void sizePictureMemoryFor(Size points, double scale);

// Maps the first block of picture memory and has a worker fault it in, so
// that the first pictures find their memory ready.
void reservePictureMemory();

// Bytes of picture memory held from the system, in use or kept for reuse
// (the block faulted in ahead apart).
size_t pictureMemoryHeld();

// Hands the memory of released pictures, and what the heap holds freed,
// back to the system: blocks no picture uses are unmapped (the one faulted in
// ahead apart), the free pages between pictures dropped, the heap trimmed.
// Costs the next pictures their faults: for when much was released at once or
// the system runs short of memory. Any thread.
void returnFreedMemory();

}

#pragma once

namespace zx {

// Every frame makes and releases pictures as large as the screen (drawn
// content, kept parts, groups of faded layers). By default the allocator
// hands such blocks back to the system when they are freed, and the next
// frame faults every page of them in again, zeroed: a frame then costs
// several times its drawing, more so on a busy machine. After this call
// (any thread; the first call decides) blocks up to 32 MB come from the heap
// and up to 128 MB of freed heap is kept for the next frame.
void keepFreedPictureMemory();

}

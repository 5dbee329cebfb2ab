#include "platform/gfx/PictureMemory.h"

#include <malloc.h>

namespace zx {

void keepFreedPictureMemory()
{
    static const bool kept = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 128 << 20);
        return true;
    }();
    (void)kept;
}

}

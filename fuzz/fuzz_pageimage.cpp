// Page files of a report's page list. The program writes them itself, but
// they live in a folder anyone may write to, and the preview reads whatever
// is there. Beyond "no crash, no undefined behaviour, no huge allocation": a
// file that reads is written back as bytes that read to the same page, and
// writing is stable.
#include "platform/report/pageimage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace cx;

namespace
{

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    PageImage page;
    if (!page.fromBytes(bytes)) {
        if (!page.isEmpty() || !page.fonts().isEmpty())
            fail("a refused file left something behind");
        return 0;
    }
    const QByteArray written = page.toBytes();
    PageImage again;
    if (!again.fromBytes(written))
        fail("the bytes written do not read");
    if (again.size() != page.size() || again.fonts() != page.fonts() ||
        again.operations().size() != page.operations().size())
        fail("the bytes written read as another page");
    if (again.toBytes() != written)
        fail("writing again gives other bytes");
    return 0;
}

// List formats as POSITION.INI may hold them (a user's saved layout is read
// back from there). Beyond "no crash, no undefined behaviour": a format that
// parses is written back as text that parses to the same columns, also after
// its columns were moved as a user moves them, and writing is stable.
#include "platform/ui/listformat.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace cx;

namespace
{

[[noreturn]] void fail(const char *what, const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", what, qUtf8Printable(text));
    std::abort();
}

void checkRoundTrip(const ListFormat &format)
{
    const QString written = format.text();
    const ListFormat again = ListFormat::parse(written);
    if (!again.isValid())
        fail("the text written does not parse", written);
    if (again.columns() != format.columns())
        fail("the text written parses to other columns", written);
    if (again.text() != written)
        fail("writing again gives another text", written);
    (void)again.rowValuesNeeded();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    ListFormat format = ListFormat::parse(text);
    if (!format.isValid())
        return 0;
    checkRoundTrip(format);
    if (format.size() >= 2) {
        format.moveColumn(0, format.size() - 1);
        checkRoundTrip(format);
    }
    return 0;
}

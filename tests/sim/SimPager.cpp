// Placeholder: absent or present only. Replaced by the whole pager.
#include "tests/sim/SimPager.h"

#include <hidapi.h>

#include <cstring>

struct hid_device_ {
    int dummy;
};

namespace sim {
namespace {
bool g_present = false;
Memory g_memory;
std::vector<std::vector<uint8_t>> g_written;
}  // namespace
void Reset() { g_present = false; g_memory = Memory(); g_written.clear(); }
void Plug() { g_present = true; }
void Unplug() { g_present = false; }
bool Present() { return g_present; }
Memory& GetMemory() { return g_memory; }
const std::vector<std::vector<uint8_t>>& WrittenReports() { return g_written; }
}  // namespace sim

extern "C" {
int hid_init(void) { return 0; }
int hid_exit(void) { return 0; }
struct hid_device_info* hid_enumerate(unsigned short, unsigned short)
{
    if (!sim::g_present) return nullptr;
    auto* info = new hid_device_info();
    std::memset(info, 0, sizeof *info);
    return info;
}
void hid_free_enumeration(struct hid_device_info* devs) { delete devs; }
hid_device* hid_open(unsigned short, unsigned short, const wchar_t*)
{
    return sim::g_present ? new hid_device_{0} : nullptr;
}
int hid_set_nonblocking(hid_device*, int) { return 0; }
int hid_write(hid_device*, const unsigned char* data, size_t length)
{
    if (!sim::g_present) return -1;
    sim::g_written.emplace_back(data, data + length);
    return static_cast<int>(length);
}
int hid_read(hid_device*, unsigned char*, size_t) { return sim::g_present ? 0 : -1; }
void hid_close(hid_device* dev) { delete dev; }
}

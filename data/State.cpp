/*
 * Defines the program-wide state with its starting values, and the small helpers that read it: the
 * shown page's first slot, the bounded slot count, whether a slot is free, and bounded copies into
 * g_command and a slot's text.
 */
#include "data/State.h"

#include <cstdio>
#include <cstring>

int32_t g_lossNoticeShown = 1;
uint32_t g_slotCount = 64;
int32_t g_learnSeconds = 10;
int32_t g_learnTicks = 10;
uint8_t g_textLength = 26;
uint8_t g_firmwareVersion = 1;
int32_t g_reportLength = 65;
int32_t g_dataEntered = 0;
int32_t g_busy = 0;
int32_t g_showBootloader = 0;
int32_t g_page2 = 0;
int32_t g_page3 = 0;
int32_t g_page4 = 0;
uint8_t g_konfiguration = 0;
uint8_t g_eVibration = 0;
uint8_t g_learnSlot = 0;
wxString g_addressText = "  Zindelbox  ";
int32_t g_linkUp = 0;
hid_device* g_dev = nullptr;
hid_device_info* g_devList = nullptr;

TransmitterRecord g_transmitters[kSlotCount] = {};

unsigned char g_rxReport[65] = {};
char g_command[96] = {};
char g_answer[96] = {};
unsigned char g_txReport[68] = {};

unsigned PageBase()
{
    // The flags are tested in page order, so when more than one is set the lowest page wins:
    // g_page3 and g_page4 both 1 gives 32.
    if (g_page2 == 1) return 16;
    if (g_page3 == 1) return 32;
    if (g_page4 == 1) return 48;
    return 0;
}

unsigned SlotsInUse()
{
    return g_slotCount < kSlotCount ? g_slotCount : kSlotCount;
}

bool SlotIsFree(const TransmitterRecord& record)
{
    for (uint8_t byte : record.address)
        if (byte != 0) return false;
    return true;
}

void SetCommand(const char* text)
{
    std::snprintf(g_command, sizeof g_command, "%s", text);
}

void SetSlotText(TransmitterRecord& record, const char* text, size_t length)
{
    size_t n = 0;
    while (n < length && n < kMaxTextLength && text[n] != '\0') ++n;
    // Clearing first leaves none of a longer earlier text behind; n is at most 26, so the NUL
    // lands within the 30 bytes.
    std::memset(record.text, 0, kMaxTextLength);
    std::memcpy(record.text, text, n);
    record.text[n] = '\0';
}

// Program-wide state shared by the window's operations. Everything here lives
// for the whole run and is touched only on the GUI thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include <wx/string.h>

struct hid_device_;
typedef struct hid_device_ hid_device;
struct hid_device_info;

// One transmitter slot as the pager keeps it.
struct TransmitterRecord {
    char text[30];        // NUL-terminated, at most g_textLength characters used
    uint8_t address[16];  // all zero means the slot is free
    uint8_t type;         // the character the pager reports after the address; 0 when none follows
};

constexpr unsigned kSlotCount = 64;
constexpr unsigned kMaxTextLength = 26;
constexpr unsigned kMaxCommandLength = 63;  // a command and its NUL fill one report's data
constexpr unsigned kMaxPagerNameToSend = 45;

extern int32_t g_lossNoticeShown;
extern uint32_t g_slotCount;
extern int32_t g_learnSeconds;
extern int32_t g_learnTicks;
extern uint8_t g_textLength;
extern uint8_t g_firmwareVersion;
extern int32_t g_reportLength;
extern int32_t g_dataEntered;
extern int32_t g_busy;
extern int32_t g_showBootloader;
extern int32_t g_page2;
extern int32_t g_page3;
extern int32_t g_page4;
extern uint8_t g_konfiguration;
extern uint8_t g_eVibration;
extern uint8_t g_learnSlot;
extern wxString g_addressText;
extern int32_t g_linkUp;
extern hid_device* g_dev;
extern hid_device_info* g_devList;

extern TransmitterRecord g_transmitters[kSlotCount];

// Exchange buffers.
extern unsigned char g_rxReport[65];
extern char g_command[96];
extern char g_answer[96];
extern unsigned char g_txReport[68];

// Table index of the first slot of the shown page, from the page flags.
unsigned PageBase();

// How many slots the loops over the table visit: g_slotCount, but never
// past the table's end.
unsigned SlotsInUse();

// A slot is free when all 16 address bytes are zero; the type plays no part.
bool SlotIsFree(const TransmitterRecord& record);

// Puts a fixed command text into g_command.
void SetCommand(const char* text);

// Copies at most kMaxTextLength bytes of `text` (stopping at its NUL or at
// `length`) into the record's text, NUL-terminated.
void SetSlotText(TransmitterRecord& record, const char* text, size_t length);

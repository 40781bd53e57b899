// Window and control identifiers. The row controls' ids follow no formula,
// so each row's ids stand in tables indexed by row (0 = row 1).
#pragma once

// No value here equals an entry of the row tables below (1022 to 1240). The event table routes by
// id alone, so a clash would send one control's events to another control's handler.
enum {
    ID_KALVORINFRM = 1,

    ID_WXSTATICTEXT23 = 1625,
    ID_CONNECTIONPANEL = 1624,
    ID_WXRADIOBUTTONVERBINDUNG = 1628,
    ID_WXSTATICTEXT3 = 1013,
    ID_SETTINGSPANEL = 1005,
    ID_WXSTATICTEXT1 = 1007,
    ID_WXEDITPAGERNAME = 1006,
    ID_WXCHECKBOXBATTERIESPANNUNG = 1008,
    ID_WXCHOICESUMMER = 1632,
    ID_WXCHECKBOXVIBRATIONSMOTOR = 1613,
    ID_WXCHECKBOXLEDS = 1614,
    ID_WXCHECKBOXLADEEMPFANG = 1615,
    ID_WXCHECKBOXANBLEIBEN = 1616,
    ID_WXSTATICTEXTSPRACHE = 1634,
    ID_WXCHOICESPRACHE = 1635,
    ID_WXSTATICTEXT4 = 1020,
    ID_DATAHANDLINGPANEL = 1014,
    ID_WXGAUGEDATEN = 1015,
    ID_WXBUTTONPAGERPC = 1016,
    ID_WXBUTTONPCPAGER = 1017,
    ID_WXBUTTONOEFFNEN = 1018,
    ID_WXBUTTONSPEICHERN = 1019,
    ID_WXBUTTONBOOTLOADER = 1611,
    ID_WXSTATICTEXT24 = 1247,
    ID_TRANSMITTERPANEL = 1021,
    ID_WXRICHTEXTTX = 1609,
    ID_WXRICHTEXTRX = 1610,

    ID_WXSTATICTEXT21 = 1241,
    ID_WXSTATICTEXT22 = 1242,
    ID_WXSTATICTEXTZEIT = 1244,
    ID_WXSTATICTEXTLERNEN = 1633,
    ID_WXRADIOBUTTON1B16 = 1596,
    ID_WXRADIOBUTTON17B32 = 1597,
    ID_WXRADIOBUTTON33B48 = 1630,
    ID_WXRADIOBUTTON49B64 = 1631,

    // The three timers are created with these ids, and the event table routes each timer's ticks
    // by them.
    ID_TMRLEARN = 1599,
    ID_TMRRECONNECT = 1595,
    ID_TMRPOLL = 1620,
};

constexpr int kRowCount = 16;

constexpr int kRowLabelIds[kRowCount] = {1053, 1054, 1055, 1057, 1064, 1065, 1066, 1067,
                                         1074, 1075, 1076, 1077, 1084, 1085, 1086, 1087};
// Rows 11 to 16 count down from 1052 to 1047, so a row's id cannot be computed from row 1's.
constexpr int kMessageEditIds[kRowCount] = {1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029,
                                            1030, 1031, 1052, 1051, 1050, 1049, 1048, 1047};
constexpr int kStatusEditIds[kRowCount] = {1088, 1089, 1092, 1091, 1099, 1100, 1101, 1102,
                                           1131, 1132, 1133, 1134, 1135, 1136, 1137, 1138};
// The event table lists the learn and delete ids below as literal numbers. A change here must be
// made there too, or that button's click reaches no handler.
constexpr int kLearnButtonIds[kRowCount] = {1139, 1140, 1142, 1143, 1150, 1151, 1152, 1153,
                                            1182, 1183, 1184, 1185, 1186, 1187, 1188, 1189};
constexpr int kDeleteButtonIds[kRowCount] = {1190, 1191, 1193, 1194, 1201, 1202, 1203, 1204,
                                             1233, 1234, 1235, 1236, 1237, 1238, 1239, 1240};

// The row (0..15) whose id in `ids` is `id`, or -1.
inline int RowOfId(const int (&ids)[kRowCount], int id)
{
    // A linear search over the 16 entries. RowOfId(kDeleteButtonIds, 1193) gives 2, which is row
    // 3. An id from another table gives -1, which the caller must check before indexing.
    for (int row = 0; row < kRowCount; ++row)
        if (ids[row] == id) return row;
    return -1;
}

#pragma once
// CDocCommandStates: the document's answers for the menus and the toolbar,
// taken together at one moment (CVeltraxDoc::GetCommandStates). Each field is
// one of the document's named answers (DocCommandStates.cpp); a window or a
// console front end reads them and computes none of its own.
//
// The defaults are the answers of an empty document with its port closed, in
// the Receive Log. Commands that are always available (New, Open, Save, Save
// As, Export Capture, Setting Mha_ref_num, Link Statistics, Port Toggle) have
// no answer here.

#include <string_view>

struct CDocCommandStates {
    // Port Toggle's text: "&Port Close" or "&Port Open".
    std::string_view portToggleText = "&Port Open";
    // Port > Settings.
    bool canChangePortSettings = true;
    // Parameter Settings, Monitor and the Mail commands.
    bool canUseConnection = false;
    // Edit > Delete, Edit > Delete All.
    bool canDeleteSelection = false;
    bool canDeleteAll = false;
    // Display all content / Display Hex: enabled, and their ticks.
    bool canToggleDisplay = false;
    bool isDisplayingAllContent = false;
    bool isDisplayingHex = false;
    // File > Export List as CSV.
    bool canExportList = true;
    // Log > Open Log File, Log > Close Log File.
    bool canOpenLogFile = true;
    bool canCloseLogFile = false;
    // The view mode the four view items tick (kViewReceiveLog .. kViewTerminal).
    int shownView = 0;

    bool operator==(const CDocCommandStates&) const = default;
};

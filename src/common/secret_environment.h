#pragma once
// Environment variables of the program that hold secrets. The program reads them; nothing it
// starts (a terminal, the browser, a free command) ever inherits them.

// SNMP communities for the command line's "discover", separated by commas or line breaks.
constexpr const char* kCommunitiesVariable = "QUORVANDEL_COMMUNITIES";

constexpr const char* kSecretVariables[] = {kCommunitiesVariable};

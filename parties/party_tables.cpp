// PLACEHOLDER until the party tables land.
#include "parties/party_tables.h"

void FillPartyTable(PartyTable&) {}
void FillDestinationTable(DestinationTable&) {}

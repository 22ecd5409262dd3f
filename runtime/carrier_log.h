#pragma once
// The record "tevoran.log" gets when the caller's carrier drops.

// Appends the five-line record and ends the program.
[[noreturn]] void LogCarrierLoss();

// Ends the call through LogCarrierLoss when a remote caller's carrier is gone; nothing in local
// mode.
void CheckCarrier();

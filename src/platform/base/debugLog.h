#pragma once

// The program's single diagnostic-log function. Diagnostic texts are written
// throughout the code for the developer's benefit; they are not part of the
// program's behaviour, so the function deliberately produces no output.
template<typename... Args>
inline void debugLog(const char* /*format*/, Args&&... /*args*/)
{
}

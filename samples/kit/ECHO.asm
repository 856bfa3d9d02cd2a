; Switches to LEDs: each IN of the switches (port 00H) is shown on the
; LEDs (port 01H) until every switch is down, when the program halts.
ECHO:   IN   00H
        OUT  01H
        ORA  A          ; all switches down?
        JNZ  ECHO
        HLT

; SIM sets the masks, RIM reads them back with the interrupt enable and the
; pending lines; each RIM is shown on the LEDs (port 01H).
        MVI  A,0FH      ; mask-set enable, all three masked
        SIM
        RIM             ; 07H: masked, disabled
        OUT  01H
        EI
        RIM             ; 0FH: EI shows at once
        OUT  01H
        MVI  B,20       ; a while, for RST 7.5 to come: masked, it is latched
WAIT:   DCR  B
        JNZ  WAIT
        RIM             ; 4FH: 7.5 pending
        OUT  01H
        MVI  A,1BH      ; clear the 7.5 latch; open 7.5, keep 6.5 and 5.5 masked
        SIM
        RIM             ; 0BH
        OUT  01H
        DI
        HLT

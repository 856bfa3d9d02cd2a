; Kit time's measure: LED 0, a delay loop of 62500 passes of 24 T-states
; (1.5 million T-states), then LED 1.
        MVI  A,01H
        OUT  01H
        LXI  H,0F424H
LOOP:   DCX  H
        MOV  A,H
        ORA  L
        JNZ  LOOP
        MVI  A,02H
        OUT  01H
        HLT

; The digits' counter for the window, whose listing holds no data: the
; segments of 0-9 are stored at 3000H by the program itself, then shown on
; the rightmost digit (port 15H) in turn, a step every half second at
; 3.072 MHz, for ever.
TABLE   EQU  3000H
        LXI  H,TABLE
        MVI  M,3FH
        INX  H
        MVI  M,06H
        INX  H
        MVI  M,5BH
        INX  H
        MVI  M,4FH
        INX  H
        MVI  M,66H
        INX  H
        MVI  M,6DH
        INX  H
        MVI  M,7DH
        INX  H
        MVI  M,07H
        INX  H
        MVI  M,7FH
        INX  H
        MVI  M,6FH
AGAIN:  LXI  H,TABLE
        MVI  C,10
NEXT:   MOV  A,M
        OUT  15H
        LXI  D,0FA00H   ; 64000 rounds of 24 T-states
WAIT:   DCX  D
        MOV  A,D
        ORA  E
        JNZ  WAIT
        INX  H
        DCR  C
        JNZ  NEXT
        JMP  AGAIN

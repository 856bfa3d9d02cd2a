; A counter on the seven-segment digits: 0 to 9 on the rightmost digit
; (port 15H), a step every half second at 3.072 MHz.
        LXI  H,DIGITS
        MVI  C,10
NEXT:   MOV  A,M
        OUT  15H
        CALL HALFSEC
        INX  H
        DCR  C
        JNZ  NEXT
        HLT

; About 1.5 million T-states: 64000 rounds of 24.
HALFSEC: LXI D,0FA00H
WAIT:   DCX  D
        MOV  A,D
        ORA  E
        JNZ  WAIT
        RET

        ORG  3000H
; Segments a (bit 0) to g (bit 6) of 0-9.
DIGITS: DB   3FH,06H,5BH,4FH,66H,6DH,7DH,07H,7FH,6FH

; An interrupt-driven counter for the window: the program stores JMP ISR at
; RST 7.5's vector (003CH) and the segments of 0-9 at 3000H itself, as a
; listing holds neither, opens RST 7.5 and waits in a loop; each RST 7.5
; counts one on the rightmost digit (port 15H).
TABLE   EQU  3000H
COUNT   EQU  300AH
        LXI  SP,2FF0H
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
        LXI  H,003CH
        MVI  M,0C3H     ; JMP
        LXI  D,ISR
        INX  H
        MOV  M,E
        INX  H
        MOV  M,D
        XRA  A
        STA  COUNT
        CALL SHOW
        MVI  A,0BH      ; mask-set enable: 7.5 open, 6.5 and 5.5 masked
        SIM
        EI
IDLE:   JMP  IDLE

ISR:    PUSH PSW
        LDA  COUNT
        INR  A
        CPI  10
        JNZ  KEEP
        XRA  A
KEEP:   STA  COUNT
        CALL SHOW
        POP  PSW
        EI              ; taking the interrupt disabled them
        RET

; The count's segments on the rightmost digit.
SHOW:   PUSH H
        LXI  H,TABLE
        ADD  L
        MOV  L,A
        MOV  A,M
        OUT  15H
        POP  H
        RET

; An interrupt-driven counter: each RST 7.5 (the kit's button) counts one
; on the rightmost digit, 0 to 9 and round again. Between them the
; program waits halted.
        ORG  003CH
        JMP  ISR        ; RST 7.5's vector

        ORG  2000H
        LXI  SP,2FF0H
        XRA  A
        STA  COUNT
        CALL SHOW
        MVI  A,0BH      ; mask-set enable: 7.5 open, 6.5 and 5.5 masked
        SIM
        EI
IDLE:   HLT             ; wait for the next press
        JMP  IDLE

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
        LXI  H,DIGITS
        ADD  L
        MOV  L,A
        MOV  A,M
        OUT  15H
        POP  H
        RET

        ORG  3000H
DIGITS: DB   3FH,06H,5BH,4FH,66H,6DH,7DH,07H,7FH,6FH
COUNT:  DB   0

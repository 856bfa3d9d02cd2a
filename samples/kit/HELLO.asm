; HELLO on the serial line SOD at 110 baud (3.072 MHz): for each character
; a start bit (0), eight data bits from the lowest, two stop bits (1).
        MVI  A,0C0H     ; SOD 1, the line's idle level
        SIM
        CALL BIT
        LXI  H,TEXT
NEXT:   MOV  A,M
        ORA  A
        JZ   DONE
        CALL SEND
        INX  H
        JMP  NEXT
DONE:   HLT

SEND:   MOV  C,A
        MVI  A,40H      ; the start bit
        SIM
        CALL BIT
        MVI  B,8
DATA:   MOV  A,C
        RRC             ; the next bit into bit 7, as SIM takes it
        MOV  C,A
        ANI  80H
        ORI  40H        ; SOD enable
        SIM
        CALL BIT
        DCR  B
        JNZ  DATA
        MVI  A,0C0H     ; the stop bits
        SIM
        CALL BIT
        CALL BIT
        RET

; One bit at 110 baud: 27927 T-states with the call and the caller's part.
BIT:    LXI  D,1160
WAIT:   DCX  D
        MOV  A,D
        ORA  E
        JNZ  WAIT
        RET

        ORG  3000H
TEXT:   DB   'HELLO',0

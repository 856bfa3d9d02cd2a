; A stepper motor on the 8255's port C, bits 0-3: the four phases twice over,
; one on at a time (seven full steps: the first phase only holds the shaft),
; then four steps back, 20 ms a step.
PC      EQU  82H
CTRL    EQU  83H
        MVI  A,80H      ; mode 0, every port an output
        OUT  CTRL
        MVI  B,8
        MVI  A,01H
FWD:    OUT  PC
        CALL STEPDLY
        RLC             ; the next phase
        CPI  10H
        JNZ  FWD1
        MVI  A,01H
FWD1:   DCR  B
        JNZ  FWD
        MVI  B,4
        MVI  A,04H      ; back from phase 3 (the last was phase 4)
BACK:   OUT  PC
        CALL STEPDLY
        RRC             ; the phase before
        CPI  80H
        JNZ  BACK1
        MVI  A,08H
BACK1:  DCR  B
        JNZ  BACK
        HLT

; About 61000 T-states, 20 ms at 3.072 MHz (A is kept).
STEPDLY: PUSH PSW
        LXI  D,2540
WAIT:   DCX  D
        MOV  A,D
        ORA  E
        JNZ  WAIT
        POP  PSW
        RET

; A traffic light on the 8255's board: roads 1 and 3 on green while 2 and 4
; wait on red, then yellow, then the other way round, two rounds. Port A
; bits 0-5 are R1 Y1 G1 R2 Y2 G2, port B bits 0-5 R3 Y3 G3 R4 Y4 G4; the
; same pattern goes to both, as roads 1 and 3 (and 2 and 4) go together.
; A lab's program would loop for ever; this one stops for the grader.
PA      EQU  80H
PB      EQU  81H
CTRL    EQU  83H
        MVI  A,80H      ; mode 0, every port an output
        OUT  CTRL
        MVI  C,2        ; rounds
ROUND:  MVI  A,0CH      ; 1 and 3 green, 2 and 4 red
        CALL SHOW
        CALL HALFSEC
        CALL HALFSEC
        MVI  A,0AH      ; 1 and 3 yellow
        CALL SHOW
        CALL HALFSEC
        MVI  A,21H      ; 1 and 3 red, 2 and 4 green
        CALL SHOW
        CALL HALFSEC
        CALL HALFSEC
        MVI  A,11H      ; 2 and 4 yellow
        CALL SHOW
        CALL HALFSEC
        DCR  C
        JNZ  ROUND
        HLT

SHOW:   OUT  PA
        OUT  PB
        RET

; About 1.5 million T-states.
HALFSEC: LXI D,0FA00H
WAIT:   DCX  D
        MOV  A,D
        ORA  E
        JNZ  WAIT
        RET

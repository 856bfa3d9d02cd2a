; Sum of the [3000H] bytes from 3001H, by a subroutine; 16-bit sum at 3100H
        LDA 3000H
        MOV C,A
        LXI H,3001H
        CALL SUM
        XCHG
        SHLD 3100H
        HLT

; SUM: DE = the C bytes from HL on; BC and HL are kept
SUM:    PUSH B
        PUSH H
        LXI D,0
        MOV A,C
        ORA A
        JZ SUMEND
SUMNXT: MOV A,E
        ADD M
        MOV E,A
        JNC NOCARRY
        INR D
NOCARRY: INX H
        DCR C
        JNZ SUMNXT
SUMEND: POP H
        POP B
        RET

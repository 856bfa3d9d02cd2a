; the sum, then a loop that never ends
        LDA 3000H
        MOV B,A
        LDA 3001H
        ADD B
        STA 3002H
AGAIN:  JMP AGAIN

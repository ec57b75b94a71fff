// The session loan's wiring in the app: the shell's bus, the wall clock and the
// window's timers. Only the windows that borrow create a borrower.
import { emitTo, listenFrom } from '../kit/shell';
import { createSessionBorrower, type LoanTimers, type LoanTransport, type SessionBorrower } from './sessionLoan';

export const shellLoanTransport: LoanTransport = {
  emitTo: (target, event, payload) => emitTo(target, event, payload),
  listen: (event, rule, handler) => listenFrom(event, rule, (payload) => handler(payload)),
};

const windowTimers: LoanTimers = {
  setTimeout: (fn, ms) => window.setTimeout(fn, ms),
  clearTimeout: (handle) => window.clearTimeout(handle as number),
};

let borrower: SessionBorrower | null = null;

/** This window's borrower of main's session (one per window). */
export function sessionBorrower(): SessionBorrower {
  borrower ??= createSessionBorrower({ transport: shellLoanTransport, now: () => Date.now(), timers: windowTimers });
  return borrower;
}

import sys, os, time
sys.path.insert(0, "e2e")
import test_dashboard as t
def test_probe(self):
    self.app = self.device.launch(t.DESKTOP, t.APP, env={"TZ": self.zone})
    self.wait_text("Total hours today")
    d = self.app.driver
    print("LOC", d.execute("return location.href"), file=sys.stderr)
    for u in ["/assets/DashboardRoot-D3RTDpGx.css", "/assets/poppins-latin-400-normal-cpxAROuN.woff2"]:
        print("FETCH", u, d.execute_async("const done=arguments[arguments.length-1]; fetch(arguments[0]).then(r=>r.text().then(x=>done(r.status+' '+r.headers.get('content-type')+' '+x.length)), e=>done('ERR '+e));", u), file=sys.stderr)
    print("LINK", d.execute_async("const done=arguments[arguments.length-1]; const l=document.createElement('link'); l.rel='stylesheet'; l.href='/assets/DashboardRoot-D3RTDpGx.css'; l.onload=()=>done('load'); l.onerror=(e)=>done('error'); document.head.appendChild(l);"), file=sys.stderr)
t.Dashboard.test_probe = test_probe
Dashboard = t.Dashboard
setUpModule = t.setUpModule
tearDownModule = t.tearDownModule
sys.exit(t.main())
